// Windows that take files by drag and drop accept a drag only when it carries URLs.
#pragma once

class QDragEnterEvent;

void acceptUrlDrag(QDragEnterEvent* event);
