// Handlers of the main window whose commands live in modules still to come.
// Each group moves into its own file when its module arrives.
#include "pocetna1.h"

