#pragma once

#include <QLoggingCategory>

// The media service's messages on standard error (quillbox.media): why a file was refused,
// and the fall-back to a silent output. Its debug messages, off unless asked for
// (QT_LOGGING_RULES="quillbox.media.debug=true"), tell what diagnosing a refusal needs:
// GStreamer's own account of each error and every command the service rejected. With
// GST_DEBUG_DUMP_DOT_DIR set, a refused open also leaves its pipeline's graph there.
Q_DECLARE_LOGGING_CATEGORY(lcMedia)
