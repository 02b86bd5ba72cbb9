// The two information dialogs of the Help menu.
#pragma once

class QDialog;
class QWidget;

// "TAV/2 - Product Information" (dialog 1000): modal, owned by `owner`.
void ProductInfoCommand(QWidget* owner);
// "TAV/2 - Telephone Support" (dialog 600): modal, owned by `owner`.
void SupportInfoCommand(QWidget* owner);

// The two dialogs, built but not shown; the caller owns them.
QDialog* ProductInfoCreate(QWidget* owner);
QDialog* SupportInfoCreate(QWidget* owner);
