#pragma once

struct AppState;
class TIdItem;

// Entry points of the windows still to come: the photo editor and the custom
// template dialog. Each tells the operator so.
void ShowPicEditor(AppState& state, TIdItem& slot);
void ShowSelfDefineTemplForm(AppState& state);
