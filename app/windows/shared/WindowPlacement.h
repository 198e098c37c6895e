#pragma once

class QWidget;

// Brings a window up in front and active: centred on its screen the first
// time, where the operator left it afterwards.
void ShowInFront(QWidget& window, bool& placed);
