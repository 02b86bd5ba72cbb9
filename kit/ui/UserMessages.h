// The program's own messages to the main window's client area, posted as events: a posted
// event is handled after the current one, in posting order.
#pragma once

#include <QEvent>

// Creates the record table, then posts the first refill.
constexpr QEvent::Type UM_CREATETABLE = static_cast<QEvent::Type>(QEvent::User);
// Refills the record table from the record list.
constexpr QEvent::Type UM_REFILL = static_cast<QEvent::Type>(QEvent::User + 1);
