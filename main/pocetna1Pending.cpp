// Handlers of the main window whose commands live in modules still to come.
// Each group moves into its own file when its module arrives.
#include "pocetna1.h"

// issue 12
void TPocetna::BitBtn10Click() {}
void TPocetna::BitBtn11Click() {}
void TPocetna::BitBtn12Click() {}
void TPocetna::CreateOrderEditor(int) {}

