#pragma once

#include <QString>

namespace quillbox {

// The five texts the information box shows, filled from an ID3v1 tail or a RIFF INFO list.
struct Tags {
    QString title;
    QString artist;
    QString album;
    QString year;
    QString comment;

    bool operator==(const Tags &) const = default;
};

} // namespace quillbox
