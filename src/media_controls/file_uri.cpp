#include "media_controls/file_uri.h"

#include "text/file_names.h"

#include <QDir>
#include <QUrl>

namespace quillbox {

LocalFile localFileOfUri(const QString &uri) {
    const QUrl url(uri);
    if (!url.isValid())
        return {{}, QStringLiteral("not a valid URI")};
    if (url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0)
        return {{}, QStringLiteral("only file:// URIs are supported")};
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return {{}, QStringLiteral("the file is on another host")};
    // The path still percent-encoded, so that its bytes come back as they were, not as UTF-8.
    const QByteArray bytes =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (bytes.isEmpty() || !bytes.startsWith('/'))
        return {{}, QStringLiteral("the URI names no file")};
    if (bytes.contains('\0'))
        return {{}, QStringLiteral("the file name holds a NUL byte")};
    return {fileNameText(bytes), {}};
}

QString fileUriOf(const QString &path) {
    const QByteArray absolute =
        fileNameBytes(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
    // "/" stays as the separator; everything outside the unreserved set is encoded.
    return QStringLiteral("file://") + QString::fromLatin1(absolute.toPercentEncoding("/"));
}

} // namespace quillbox
