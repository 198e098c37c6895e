/*
 * Defines AppState's constructor and destructor where TIdItem is a complete type.
 */
#include "AppState.h"

#include "TIdItem.h"

AppState::AppState() = default;
AppState::~AppState() = default;
