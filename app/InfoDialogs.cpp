/*
 * Both dialog calls return at once and show nothing.
 */
#include "app/InfoDialogs.h"

void ProductInfo(QWidget*) {}
void SupportInfo(QWidget*) {}
