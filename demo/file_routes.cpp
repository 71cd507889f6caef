// Files the records point to, and hall photos: a sample picture and a sample
// PDF kept beside the club's data.

#include <QFile>

#include "demo_backend.h"

namespace {

using Request = DemoBackend::Request;
using Reply = DemoBackend::Reply;

QByteArray sample(const QString &name)
{
    QFile file(QStringLiteral(":/demo/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct DemoFile {
    qint64 id;
    QString name; // empty: the link sends none
    QString mime; // empty: the link sends none
    QString sample;
};

const QList<DemoFile> &files()
{
    static const QList<DemoFile> list{
        {1, QStringLiteral("Фото находки.png"), QStringLiteral("image/png"), QStringLiteral("sample_photo.png")},
        {2, QStringLiteral("Акт сверки №48.pdf"), QStringLiteral("application/pdf"),
         QStringLiteral("sample_act.pdf")},
        {3, QString(), QString(), QStringLiteral("sample_act.pdf")},
    };
    return list;
}

const DemoFile *fileById(const QString &id)
{
    for (const DemoFile &f : files())
        if (QString::number(f.id) == id)
            return &f;
    return nullptr;
}

// A file a form sent (a wage receipt), kept as it came.
std::optional<QJsonObject> uploadById(DemoBackend &b, const QString &id)
{
    for (const QJsonValue &v : b.state().value(QStringLiteral("uploads")).toArray())
        if (QString::number(v.toObject().value(QStringLiteral("id")).toInteger()) == id)
            return v.toObject();
    return std::nullopt;
}

QByteArray mimeOf(const DemoFile &f)
{
    return f.sample.endsWith(QLatin1String(".png")) ? QByteArrayLiteral("image/png")
                                                    : QByteArrayLiteral("application/pdf");
}

} // namespace

void addFileRoutes(DemoBackend &b)
{
    // The link to a stored file: a path on this back end, its type and name.
    b.route("GET", QStringLiteral("/api/files/:id/link"), [&b](Request &r) {
        if (const auto up = uploadById(b, r.param(0)))
            return Reply::ok(QJsonObject{{QStringLiteral("url"), QStringLiteral("/api/files/%1/raw").arg(r.param(0))},
                                         {QStringLiteral("mime"), up->value(QStringLiteral("mime"))},
                                         {QStringLiteral("name"), up->value(QStringLiteral("name"))}});
        const DemoFile *f = fileById(r.param(0));
        if (!f)
            return Reply::error(404, QStringLiteral("Файл не найден"));
        QJsonObject link{{QStringLiteral("url"), QStringLiteral("/api/files/%1/raw").arg(f->id)}};
        if (!f->mime.isEmpty())
            link.insert(QStringLiteral("mime"), f->mime);
        if (!f->name.isEmpty())
            link.insert(QStringLiteral("name"), f->name);
        return Reply::ok(link);
    });
    // The file itself: opened by the browser or the picture page, which send
    // no token (a real back end signs the link).
    b.route(
        "GET", QStringLiteral("/api/files/:id/raw"),
        [&b](Request &r) {
            if (const auto up = uploadById(b, r.param(0)))
                return Reply::file(QByteArray::fromBase64(up->value(QStringLiteral("b64")).toString().toLatin1()),
                                   up->value(QStringLiteral("mime")).toString().toLatin1());
            const DemoFile *f = fileById(r.param(0));
            if (!f)
                return Reply::error(404, QStringLiteral("Файл не найден"));
            return Reply::file(sample(f->sample), mimeOf(*f));
        },
        true);
    // A hall photo, for signed-in staff only; before a sign-in, only the
    // faces the sign-in list shows.
    b.route("GET", QStringLiteral("/api/hall/photo/:id"), [&b](Request &r) {
        bool number = false;
        const qint64 id = r.param(0).toLongLong(&number);
        if (!number || id <= 0)
            return Reply::error(404, QStringLiteral("Фото не найдено"));
        if (!r.me) {
            bool face = false;
            for (const QJsonValue &v : b.staff())
                face = face || (v.toObject().value(QStringLiteral("photo")).toInteger() == id && DemoBackend::mayEnter(v.toObject()));
            for (const QJsonValue &v : b.otherStaff())
                face = face || (v.toObject().value(QStringLiteral("photo")).toInteger() == id && DemoBackend::mayEnter(v.toObject()));
            if (!face)
                return Reply::error(404, QStringLiteral("Фото не найдено"));
        }
        // Photos the routes keep: a posted JPEG or a sample picture of its own.
        const QJsonObject kept = b.state().value(QStringLiteral("hallPhotos")).toObject().value(r.param(0)).toObject();
        if (kept.contains(QStringLiteral("jpeg")))
            return Reply::file(QByteArray::fromBase64(kept.value(QStringLiteral("jpeg")).toString().toLatin1()),
                               QByteArrayLiteral("image/jpeg"));
        if (kept.contains(QStringLiteral("sample")))
            return Reply::file(sample(kept.value(QStringLiteral("sample")).toString()), QByteArrayLiteral("image/png"));
        return Reply::file(sample(QStringLiteral("sample_photo.png")), QByteArrayLiteral("image/png"));
    }, true);
}
