// The change certificates of one institution, driven as the change
// register's print menu drives them, read back from the PDF they print.
#include "ChangeCertificatesFixture.h"
