#pragma once
// Reading the project's own sources in a test: where they are, and their
// code with comments and literals blanked.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>

namespace SourceScan {

// The text with comments and literals blanked, positions kept.
inline QString codeOnly(const QString &src)
{
    QString out = src;
    const qsizetype n = src.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = src.at(i);
        const QChar next = i + 1 < n ? src.at(i + 1) : QChar();
        qsizetype end = i;
        if (c == u'/' && next == u'/') {
            end = src.indexOf(u'\n', i);
            end = end < 0 ? n : end;
        } else if (c == u'/' && next == u'*') {
            end = src.indexOf(QStringLiteral("*/"), i + 2);
            end = end < 0 ? n : end + 2;
        } else if (c == u'R' && next == u'"') {
            const qsizetype open = src.indexOf(u'(', i);
            const QString close = u')' + src.mid(i + 2, open - i - 2) + u'"';
            end = src.indexOf(close, open);
            end = end < 0 ? n : end + close.size();
        } else if (c == u'"' || c == u'\'') {
            end = i + 1;
            while (end < n && src.at(end) != c && src.at(end) != u'\n')
                end += src.at(end) == u'\\' ? 2 : 1;
            end = qMin(n, end + 1);
        } else {
            ++i;
            continue;
        }
        for (qsizetype k = i; k < end; ++k)
            if (out.at(k) != u'\n')
                out[k] = u' ';
        i = end;
    }
    return out;
}

// The source tree: the one this build was configured from (the compiler
// may have been given this file's path relative to where it ran).
inline QDir sourceRoot()
{
    for (QDir dir(QCoreApplication::applicationDirPath());; ) {
        QFile cache(dir.absoluteFilePath(QStringLiteral("CMakeCache.txt")));
        if (cache.open(QIODevice::ReadOnly)) {
            static const QRegularExpression home(QStringLiteral("^CMAKE_HOME_DIRECTORY:INTERNAL=(.*)$"),
                                                 QRegularExpression::MultilineOption);
            const auto found = home.match(QString::fromUtf8(cache.readAll()));
            if (found.hasMatch())
                return QDir(found.captured(1).trimmed());
        }
        if (!dir.cdUp())
            break;
    }
    return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().absoluteFilePath(QStringLiteral("../.."));
}

} // namespace SourceScan
