// The tool bar's photo button: the viewer for the highlighted record's photo.
#pragma once

// Starts the viewer for the record of the highlighted row (settings/Media.h, ViewerStart);
// with an empty viewed group nothing happens.
void PhotoViewCommand();
