#pragma once

#include <QLoggingCategory>

// The desktop media controls' messages on standard error (quillbox.mpris).
Q_DECLARE_LOGGING_CATEGORY(lcMpris)
