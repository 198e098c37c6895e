#pragma once

struct AppState;

// Entry points of the actions still to come: printing and saving. Each tells
// the operator so.
void PrintPage(AppState& state);
void SavePage(AppState& state);
