// The sample club's book of found items: a dozen things in every status, a
// few with photos. A found item is recorded once per clientId, with its photo
// kept so the book shows it; giving back and disposing of change the item.
// The book lives in the state's "lost" object, the photos in "hallPhotos"
// (id → a sample picture or a posted JPEG), which GET /api/hall/photo/<id>
// serves.

#include <QJsonArray>
#include <QJsonObject>

#include <functional>

#include "demo_backend.h"

using namespace demo;

using Request = DemoBackend::Request;
using Reply = DemoBackend::Reply;

namespace {

// Builds one book entry with the fields all statuses share. The status is plain ASCII, but the
// other words are Cyrillic, which Latin-1 cannot hold, so they go through S. foundAt is written
// relative to now: 95 gives "now-95m", which addLostRoutes turns into a real time with
// resolveTimes before the book is stored.
QJsonObject item(int id, const char *status, const char *what, const char *where, int foundMinAgo,
                 const char *foundBy)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("status"), QLatin1String(status)},
            {QStringLiteral("what"), S(what)},
            {QStringLiteral("where"), S(where)},
            {QStringLiteral("foundAt"), QStringLiteral("now-%1m").arg(foundMinAgo)},
            {QStringLiteral("foundBy"), S(foundBy)}};
}

// Takes the object by value and returns the changed copy, so calls can be nested to hang several
// optional fields on one item. A key that is already there is replaced.
QJsonObject with(QJsonObject o, const char *key, const QJsonValue &value)
{
    o.insert(QLatin1String(key), value);
    return o;
}

// Adds the two fields a finished item carries, under the same keys the give and dispose routes
// write. closedMinAgo must be smaller than the item's foundMinAgo, or the item would be closed
// before it was found: item 6 was found 3 days ago and closed 2 days ago.
QJsonObject closed(QJsonObject o, int closedMinAgo, const char *by)
{
    o.insert(QStringLiteral("closedAt"), QStringLiteral("now-%1m").arg(closedMinAgo));
    o.insert(QStringLiteral("closedBy"), S(by));
    return o;
}

// The order is by id, highest first, matching the POST route, which puts new items at the front.
// The ids end at 12, and the photo ids 901 to 903 must have their pictures in "hallPhotos";
// addLostRoutes sets both the pictures and the next id.
QJsonArray sampleItems()
{
    // Ages are in minutes, so a day is 1440 and the wallet's day + 60 becomes "now-1500m".
    const int day = 24 * 60;
    return {
        with(with(item(12, "STORED", "Чёрные наушники HyperX", "ПК 07", 95, "Алия Нурланова"), "guest", S("Арман")),
             "photoId", 901),
        with(with(item(11, "STORED", "Кошелёк коричневый", "Бар / стойка", day + 60, "Тимур Жаксылыков"), "note",
                  S("Внутри карта Kaspi, денег нет — лежит в сейфе")),
             "photoId", 902),
        with(item(10, "STORED", "Power bank Xiaomi", "ПК 03", 300, "Алия Нурланова"), "note", S("Заряд 40 %")),
        item(9, "STORED", "Кепка Nike, чёрная", "Lounge", 6 * day + 500, "Дана Омарова"),
        with(item(8, "STORED", "Ключи с брелоком", "Туалет", 11 * day, "Алия Нурланова"), "photoId", 903),
        with(item(7, "STORED", "Зарядка Type-C", "ПК 12", 14 * day + 200, "Дана Омарова"), "guest", S("Тимур")),
        closed(with(with(item(6, "GIVEN", "Студенческий билет", "Вход", 3 * day, "Дана Омарова"), "givenTo",
                         S("Алихан Серикбаев")),
                    "givenPhone", S("+7 701 555 12 34")),
               2 * day, "Алия Нурланова"),
        closed(with(with(item(5, "GIVEN", "Очки в футляре", "ПК 21", 8 * day, "Тимур Жаксылыков"), "guest",
                         S("Дана")),
                    "givenTo", S("Дана")),
               7 * day, "Тимур Жаксылыков"),
        closed(with(with(item(4, "GIVEN", "Мышь Logitech G305", "ПК 15", 2 * day, "Алия Нурланова"), "givenTo",
                         S("Ерлан")),
                    "givenPhone", S("+7 777 123 45 67")),
               day, "Дана Омарова"),
        closed(with(item(3, "DISPOSED", "Бутылка воды, начатая", "Зал", 34 * day, "Тимур Жаксылыков"), "closedNote",
                    S("30 дней никто не забрал")),
               4 * day, "Алия Нурланова"),
        closed(with(item(2, "DISPOSED", "Шарф серый", "Вход", 45 * day, "Дана Омарова"), "closedNote",
                    S("Передали в благотворительный фонд")),
               12 * day, "Дана Омарова"),
        closed(with(with(item(1, "DISPOSED", "Зонт сломанный", "Вход", 60 * day, "Алия Нурланова"), "note",
                         S("Спицы погнуты")),
                    "closedNote", S("Сломан, хозяин не нашёлся")),
               25 * day, "Тимур Жаксылыков"),
    };
}

// Returns a copy: changing it does nothing to the state until it is handed to keep.
QJsonObject book(DemoBackend &b) { return b.state().value(QStringLiteral("lost")).toObject(); }
// Replaces the whole "lost" object. Callers must start from book, because an object made from
// scratch would lose the nextId and nextPhoto counters stored beside the items.
void keep(DemoBackend &b, const QJsonObject &o) { b.state().insert(QStringLiteral("lost"), o); }

// The name of the person making the request, written as foundBy or closedBy. It dereferences r.me,
// so it needs a request that has one.
QString nameOf(const Request &r) { return r.me->value(QStringLiteral("name")).toString(); }

// Ids are compared as text, since the item holds a number and the path gives a string.
QString idOf(const QJsonValue &v) { return idText(v); }

// Counts digits wherever they stand, ignoring spaces, plus signs and brackets: "+7" gives 1 and
// "+7 701" gives 4.
int digits(const QString &text)
{
    int n = 0;
    for (const QChar c : text)
        n += c.isDigit();
    return n;
}

// Changes the stored item id through change, which answers the request.
Reply changeStored(DemoBackend &b, const QString &id, const std::function<Reply(QJsonObject &)> &change)
{
    QJsonObject lost = book(b);
    QJsonArray items = lost.value(QStringLiteral("items")).toArray();
    for (qsizetype i = 0; i < items.size(); ++i) {
        // A copy of the item. The callback edits this copy, and the book sees the edit when it is
        // put back below.
        QJsonObject it = items.at(i).toObject();
        if (idOf(it.value(QStringLiteral("id"))) != id)
            continue;
        // Giving and disposing are final, so a second attempt gets 409. This comes before the
        // callback checks the form, so a closed item answers 409 even when the form is also
        // incomplete.
        if (it.value(QStringLiteral("status")).toString() != QLatin1String("STORED"))
            return Reply::error(409, QStringLiteral("Эта вещь уже выдана или утилизирована"));
        Reply reply = change(it);
        // A refusal from the callback leaves before anything is put back, so a half-edited copy is
        // simply dropped.
        if (reply.status >= 400)
            return reply;
        // Qt's JSON values are copies at each level, so the item goes back into the array, the
        // array into the book and the book into the state. Leaving out one step would lose the
        // change.
        items.replace(i, it);
        lost.insert(QStringLiteral("items"), items);
        keep(b, lost);
        return reply;
    }
    return Reply::error(404, QStringLiteral("Вещь не найдена"));
}

} // namespace

// Fills the state first and then registers the routes that read it. The handlers hold b by
// reference, so the backend must outlive its routes.
void addLostRoutes(DemoBackend &b)
{
    // Times fixed at start: what a write keeps and answers is a real time.
    b.state().insert(QStringLiteral("lost"), QJsonObject{{QStringLiteral("items"), resolveTimes(sampleItems(), demo::demoNow())},
                                                         {QStringLiteral("nextId"), 13},
                                                         {QStringLiteral("nextPhoto"), 904}});
    // The map is read, extended and written back, so photos that are already in "hallPhotos" stay
    // there.
    QJsonObject photos = b.state().value(QStringLiteral("hallPhotos")).toObject();
    photos.insert(QStringLiteral("901"), QJsonObject{{QStringLiteral("sample"), QStringLiteral("lost_headphones.png")}});
    photos.insert(QStringLiteral("902"), QJsonObject{{QStringLiteral("sample"), QStringLiteral("lost_wallet.png")}});
    photos.insert(QStringLiteral("903"), QJsonObject{{QStringLiteral("sample"), QStringLiteral("lost_keys.png")}});
    // The hall's breakdown photo.
    photos.insert(QStringLiteral("904"), QJsonObject{{QStringLiteral("sample"), QStringLiteral("sample_photo.png")}});
    b.state().insert(QStringLiteral("hallPhotos"), photos);

    // Answers with the items alone; the two counters in the book stay inside.
    b.route("GET", QStringLiteral("/api/lost"), [&b](Request &) {
        const QJsonArray items = book(b).value(QStringLiteral("items")).toArray();
        return Reply::ok(QJsonObject{
            {QStringLiteral("items"), resolveTimes(items, demo::demoNow())}});
    });

    b.route("POST", QStringLiteral("/api/hall/lost"), [&b](Request &r) {
        // The whole write, taking the id included, sits inside the callback given to once. Taking
        // the id outside it would use up a number even for a repeated request.
        return b.once(r, [&b, &r]() -> Reply {
            const QString what = r.body.value(QStringLiteral("what")).toString().trimmed();
            if (what.size() < 2)
                return Reply::error(400, QStringLiteral("Опишите, что нашли"));
            QJsonObject lost = book(b);
            // The first new item gets 13 and leaves 14 as the next id. The raised counter is in
            // the local copy until keep runs at the end, together with the item that used it.
            const qint64 id = lost.value(QStringLiteral("nextId")).toInteger();
            lost.insert(QStringLiteral("nextId"), id + 1);
            QString where = r.body.value(QStringLiteral("place")).toString().trimmed();
            // A numeric pc wins over the typed place. The number is padded to two digits to match
            // the sample's names: 7 becomes "ПК 07", 12 stays "ПК 12", and a longer number is not
            // cut.
            if (r.body.value(QStringLiteral("pc")).isDouble())
                where = QStringLiteral("ПК ")
                        + QString::number(r.body.value(QStringLiteral("pc")).toInteger())
                              .rightJustified(2, QLatin1Char('0'));
            QJsonObject it{{QStringLiteral("id"), id},
                           {QStringLiteral("status"), QStringLiteral("STORED")},
                           {QStringLiteral("what"), what},
                           {QStringLiteral("where"), where.isEmpty() ? QStringLiteral("не указано") : where},
                           {QStringLiteral("foundAt"), DemoBackend::nowIso()},
                           {QStringLiteral("foundBy"), nameOf(r)}};
            // Blank optional fields are left out altogether instead of being stored as empty
            // strings, as in the sample items.
            for (const char *key : {"guest", "note"}) {
                const QString v = r.body.value(QLatin1String(key)).toString().trimmed();
                if (!v.isEmpty())
                    it.insert(QLatin1String(key), v);
            }
            const QString photo = r.body.value(QStringLiteral("photo")).toString();
            // The picture's text goes to "hallPhotos" and the item keeps its number, so listing
            // the book does not send the pictures along.
            if (!photo.isEmpty()) {
                const qint64 photoId = lost.value(QStringLiteral("nextPhoto")).toInteger();
                lost.insert(QStringLiteral("nextPhoto"), photoId + 1);
                QJsonObject photos = b.state().value(QStringLiteral("hallPhotos")).toObject();
                photos.insert(QString::number(photoId), QJsonObject{{QStringLiteral("jpeg"), photo}});
                b.state().insert(QStringLiteral("hallPhotos"), photos);
                it.insert(QStringLiteral("photoId"), photoId);
            }
            QJsonArray items = lost.value(QStringLiteral("items")).toArray();
            // New items go to the front, which keeps the highest id first.
            items.prepend(it);
            lost.insert(QStringLiteral("items"), items);
            keep(b, lost);
            return Reply::ok(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("id"), id}});
        });
    });

    b.route("POST", QStringLiteral("/api/lost/:id/give"), [&b](Request &r) {
        // The callback checks the form before it touches the item, then adds who received it.
        // changeStored finds the item, checks its status and saves the result.
        return changeStored(b, r.param(0), [&r](QJsonObject &it) {
            const QString to = r.body.value(QStringLiteral("to")).toString().trimmed();
            if (to.size() < 2)
                return Reply::error(400, QStringLiteral("Укажите, кому выдали"));
            const QString phone = r.body.value(QStringLiteral("phone")).toString().trimmed();
            it.insert(QStringLiteral("status"), QStringLiteral("GIVEN"));
            it.insert(QStringLiteral("givenTo"), to);
            // The form's bare "+7" is no phone.
            if (digits(phone) >= 2)
                it.insert(QStringLiteral("givenPhone"), phone);
            it.insert(QStringLiteral("closedAt"), DemoBackend::nowIso());
            it.insert(QStringLiteral("closedBy"), nameOf(r));
            return Reply::ok(QJsonObject{{QStringLiteral("ok"), true}});
        });
    });

    b.route("POST", QStringLiteral("/api/lost/:id/dispose"), [&b](Request &r) {
        return changeStored(b, r.param(0), [&r](QJsonObject &it) {
            const QString why = r.body.value(QStringLiteral("why")).toString().trimmed();
            // A reason needs at least three characters after trimming. It is stored as closedNote,
            // the key the sample's disposed items use.
            if (why.size() < 3)
                return Reply::error(400, QStringLiteral("Укажите причину — это попадёт в журнал"));
            it.insert(QStringLiteral("status"), QStringLiteral("DISPOSED"));
            it.insert(QStringLiteral("closedNote"), why);
            it.insert(QStringLiteral("closedAt"), DemoBackend::nowIso());
            it.insert(QStringLiteral("closedBy"), nameOf(r));
            return Reply::ok(QJsonObject{{QStringLiteral("ok"), true}});
        });
    });
}
