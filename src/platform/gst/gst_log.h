#pragma once

#include <QLoggingCategory>

// The media service's messages on standard error (quillbox.media): why a file was refused,
// and the fall-back to a silent output.
Q_DECLARE_LOGGING_CATEGORY(lcMedia)
