// Window managers cut a title that does not fit its frame ("TAV/2 - Import… ma Delimited"),
// so a narrow dialog asks for the width its whole title needs.
#pragma once

class QWidget;

// The width a frame needs to show `dialog`'s whole title: the title in a bold face of the
// dialog's font (titles are usually bold) plus room for the frame's icon and buttons.
int DialogTitleWidth(const QWidget* dialog);
