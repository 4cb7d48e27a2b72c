// The basis dialog of the change certificates, driven offscreen.
#include "change_reports/prints/TfrmR_iPlanPidstava.h"
