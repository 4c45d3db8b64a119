/*
 * Defines frmMain, which QPointer clears once the main window is destroyed.
 */
#include "MainWindow.h"

QPointer<TMainWindow> frmMain;
