// The two information dialogs of the Help menu.
#pragma once

class QWidget;

// "TAV/2 - Product Information": modal, owned by `owner`.
void ProductInfo(QWidget* owner);
// "TAV/2 - Telephone Support": modal, owned by `owner`.
void SupportInfo(QWidget* owner);
