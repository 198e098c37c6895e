#pragma once

struct AppState;
class TIdItem;

// Entry points of the windows and actions still to come: the photo editor, the
// custom template dialog, printing and saving. Each tells the operator so.
void ShowPicEditor(AppState& state, TIdItem& slot);
void PrintPage(AppState& state);
void SavePage(AppState& state);
