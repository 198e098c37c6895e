#pragma once

struct AppState;

// Entry points of the windows and actions still to come: the photo editor, the
// custom template dialog, printing and saving. Each tells the operator so.
void ShowSelfDefineTemplForm(AppState& state);
void PrintPage(AppState& state);
void SavePage(AppState& state);
