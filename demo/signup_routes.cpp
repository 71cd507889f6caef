// Sign-in by QR, club sign-up and deletion, and the app's update offer.
//
// A sign-up adds a club beside the sample one (its director its only
// employee); deleting it removes that club and its people alone. A QR code is approved a few seconds after it was issued,
// signing in the club's director, as if a phone had scanned it.

#include <QCryptographicHash>
#include <algorithm>
#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "demo_backend.h"

namespace {

using Reply = DemoBackend::Reply;
using Request = DemoBackend::Request;

// How long a code can be used, counted from its issue by the demo's clock. It must stay above the
// approval delay, or each code would expire before it could sign anyone in.
constexpr qint64 kQrLifeMs = 60000;
constexpr qint64 kQrApproveMs = 4000; // a person needs a moment to scan
// The build the demo offers: one above the app's own.
constexpr int kOfferedBuild = 74;
// Goes both into the update offer and into the text of the packed program file, so changing it
// also changes the archive's checksum.
const char *const kOfferedVersion = "1.1.0";

// Draws each digit separately, so leading zeros are kept and the length is exactly n: four digits
// may come out as "0427". With n of 0 the text is empty.
QString randomDigits(int n)
{
    QString out;
    for (int i = 0; i < n; ++i)
        out += QChar(u'0' + QRandomGenerator::global()->bounded(10));
    return out;
}

// CRC-32 (IEEE) as zip archives carry it.
quint32 crc32(const QByteArray &bytes)
{
    // Starts from all ones and is inverted at the end, as the standard asks, so empty data gives
    // 0. Each byte goes through eight shifts; when the lowest bit is 1, 0u - 1u makes a mask of
    // all ones and the polynomial is mixed in, otherwise the mask is 0 and only the shift remains.
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Low byte first, as zip requires, whatever the machine's own byte order: 20 is written as 14 00
// in hex. put32 writes its low half first in the same way, so 0x04034b50 comes out as 50 4b 03 04,
// the "PK" mark.
void put16(QByteArray &out, quint16 v) { out.append(char(v & 0xFF)).append(char(v >> 8)); }
void put32(QByteArray &out, quint32 v) { put16(out, quint16(v & 0xFFFF)); put16(out, quint16(v >> 16)); }

// A zip archive of stored (uncompressed) files: small, and real enough for
// any unzip tool.
QByteArray storedZip(const QList<QPair<QByteArray, QByteArray>> &files)
{
    // out receives each file's header and data while central collects the matching directory
    // entries. The directory must follow the last file, so it is appended after the loop.
    QByteArray out;
    QByteArray central;
    for (const auto &[name, data] : files) {
        // Taken before the header is written, because the directory points to the start of the
        // header, not to the data. For the archive built below the first file takes 30 + 19 + 25
        // bytes (header, name, data), so the second has offset 74.
        const quint32 offset = quint32(out.size());
        const quint32 crc = crc32(data);
        // The local header has a fixed 30 bytes before the name, and the order of the writes is
        // the format itself. Method 0 means stored, and 0x21 is the date 1 January 1980, the
        // earliest the format can hold, so the same files give the same bytes on each run.
        put32(out, 0x04034b50); put16(out, 20); put16(out, 0); put16(out, 0); put16(out, 0); put16(out, 0x21);
        // The size is written twice, as packed and as unpacked size, which are equal for stored
        // data.
        put32(out, crc); put32(out, quint32(data.size())); put32(out, quint32(data.size()));
        put16(out, quint16(name.size())); put16(out, 0);
        out += name;
        out += data;
        // The directory entry repeats the header's values, which have to agree with it, and adds
        // the attributes, left at zero, and the offset. It has 46 fixed bytes before the name.
        put32(central, 0x02014b50); put16(central, 20); put16(central, 20); put16(central, 0); put16(central, 0);
        put16(central, 0); put16(central, 0x21); put32(central, crc); put32(central, quint32(data.size()));
        put32(central, quint32(data.size())); put16(central, quint16(name.size())); put16(central, 0); put16(central, 0);
        put16(central, 0); put16(central, 0); put32(central, 0); put32(central, offset);
        central += name;
    }
    // Must be read before central is appended, since the closing record needs the directory's
    // start.
    const quint32 centralAt = quint32(out.size());
    out += central;
    // The closing record, by which an unzip tool finds the directory. The file count appears
    // twice, for this disk and in total, as the archive has a single part. The last zero says that
    // no comment follows.
    put32(out, 0x06054b50); put16(out, 0); put16(out, 0); put16(out, quint16(files.size())); put16(out, quint16(files.size()));
    put32(out, quint32(central.size())); put32(out, centralAt); put16(out, 0);
    return out;
}

// What is remembered for an issued code: the time decides between pending, approved and expired,
// and the club decides whose director is signed in.
struct QrCode {
    qint64 issuedMs = 0;
    QString club;
};

} // namespace

void addSignupRoutes(DemoBackend &b)
{
    // Shared ownership, because the handlers run long after this function has returned. The
    // issuing and polling handlers each hold the pointer and so see the same table, which is not
    // part of the state.
    auto codes = std::make_shared<QHash<QString, QrCode>>();
    auto now = [] { return demo::demoNowMs(); };
    // The director the phone of the demo approves codes for.
    auto director = [&b](const QString &club) -> qint64 {
        for (const QJsonValue &v : b.staffOf(club))
            if (v.toObject().value(QStringLiteral("role")).toString() == QLatin1String("OWNER"))
                return v.toObject().value(QStringLiteral("id")).toInteger();
        // No director in that club; the poll treats a negative id as an expired code.
        return -1;
    };

    b.route("POST", QStringLiteral("/api/auth/qr/new"), [&b, codes, now](Request &r) {
        const QString club = r.body.value(QStringLiteral("club")).toString();
        if (!b.club(club))
            return Reply::error(404, QStringLiteral("Клуб не найден"));
        // Both values are put in by one arg call, so a percent sign in the first is not taken for
        // a placeholder. A code looks like tl-qr:club2031:048213775920.
        const QString code = QStringLiteral("tl-qr:%1:%2").arg(club, randomDigits(12));
        codes->insert(code, QrCode{now(), club});
        return Reply::ok(QJsonObject{{QStringLiteral("qr"), code}});
    }, true);

    // One handler serves both methods: POST carries the code in the body, GET in the query. Full
    // decoding turns %3A back into the colons of the code, without which the look-up would miss.
    auto poll = [&b, codes, now, director](Request &r) {
        QString code = r.body.value(QStringLiteral("qr")).toString();
        if (code.isEmpty())
            code = r.query.queryItemValue(QStringLiteral("qr"), QUrl::FullyDecoded);
        const auto it = codes->constFind(code);
        // The state may set another delay under demoQrApproveMs; without it the 4000 ms above
        // apply.
        const qint64 approveMs = b.state().value(QStringLiteral("demoQrApproveMs")).toInteger(kQrApproveMs);
        // The end check has to come first, as the later parts read through the iterator. With the
        // default delay a code is pending up to 3999 ms, approved from 4000 to 60000 ms and
        // expired after that; an unknown code also answers expired.
        if (it == codes->constEnd() || now() - it->issuedMs > kQrLifeMs || director(it->club) < 0)
            return Reply::ok(QJsonObject{{QStringLiteral("status"), QStringLiteral("expired")}});
        if (now() - it->issuedMs < approveMs)
            return Reply::ok(QJsonObject{{QStringLiteral("status"), QStringLiteral("pending")}});
        // A code signs in once.
        const qint64 owner = director(it->club);
        // The director's id is read before this, because removing the entry makes the iterator
        // invalid. The next poll with the same code answers expired.
        codes->remove(code);
        return Reply::ok(QJsonObject{{QStringLiteral("status"), QStringLiteral("approved")},
                                     {QStringLiteral("token"), b.signIn(owner)}});
    };
    b.route("POST", QStringLiteral("/api/auth/qr/poll"), poll, true);
    b.route("GET", QStringLiteral("/api/auth/qr/poll"), poll, true);

    // All checks come before the first write, so a refused sign-up leaves no club behind. Names,
    // login, city and phone are trimmed, while the password and PIN are taken exactly as sent.
    b.route("POST", QStringLiteral("/api/auth/signup"), [&b](Request &r) {
        const auto text = [&r](const char *key) { return r.body.value(QLatin1String(key)).toString().trimmed(); };
        if (text("clubName").size() < 2 || text("ownerName").size() < 2)
            return Reply::error(400, QStringLiteral("Заполните название клуба и имя"));
        // Anchored at both ends, so the whole login has to fit: "ab" is too short, and "my club"
        // fails on the space.
        static const QRegularExpression login(QStringLiteral("^[a-zA-Z0-9._-]{3,30}$"));
        if (!login.match(text("login")).hasMatch())
            return Reply::error(400, QStringLiteral("Логин — латиница и цифры, 3–30 знаков"));
        const QString password = r.body.value(QStringLiteral("password")).toString();
        if (password.size() < 8)
            return Reply::error(400, QStringLiteral("Пароль слишком короткий"));
        const QString pin = r.body.value(QStringLiteral("pin")).toString();
        if (!QRegularExpression(QStringLiteral("^\\d{4}$")).match(pin).hasMatch())
            return Reply::error(400, QStringLiteral("PIN — 4 цифры"));
        if (b.loginTaken(text("login")))
            return Reply::error(409, QStringLiteral("Такой логин уже занят"), QStringLiteral("LOGIN_TAKEN"));

        // Drawn again until no club has the code. The digits may begin with zero here, as in
        // club0427.
        QString code;
        do
            code = QStringLiteral("club") + randomDigits(4);
        while (b.club(code));
        const QString name = text("clubName");
        QJsonArray clubs = b.state().value(QStringLiteral("clubs")).toArray();
        clubs.append(QJsonObject{{QStringLiteral("code"), code},
                                 {QStringLiteral("name"), name},
                                 {QStringLiteral("city"), text("city")},
                                 {QStringLiteral("flags"), QJsonObject{{QStringLiteral("platform"), false},
                                                                      {QStringLiteral("selfSignup"), true},
                                                                      {QStringLiteral("code"), code}}}});
        b.state().insert(QStringLiteral("clubs"), clubs);
        // The new club's director is a person of that club, never of this one.
        const qint64 ownerId = b.addOtherStaff(QJsonObject{{QStringLiteral("club"), code},
                                                           {QStringLiteral("name"), text("ownerName")},
                                                           {QStringLiteral("role"), QStringLiteral("OWNER")},
                                                           {QStringLiteral("pin"), pin},
                                                           {QStringLiteral("login"), text("login").toLower()},
                                                           {QStringLiteral("password"), password},
                                                           {QStringLiteral("phone"), text("phone")}});
        // The answer already carries a token, so the new director is signed in without a separate
        // request.
        return Reply::ok(QJsonObject{
            {QStringLiteral("club"), QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("name"), name}}},
            {QStringLiteral("token"), b.signIn(ownerId)},
        });
    }, true);

    b.route("POST", QStringLiteral("/api/club/delete"), [&b](Request &r) {
        const QString code = b.clubOf(*r.me);
        const QJsonObject club = b.club(code).value_or(QJsonObject{});
        // Both conditions are needed: the asker is the director, and the club has the selfSignup
        // flag that sign-up sets. A club not found gives an empty object and is refused here as
        // well.
        if (r.me->value(QStringLiteral("role")).toString() != QLatin1String("OWNER")
            || !club.value(QStringLiteral("flags")).toObject().value(QStringLiteral("selfSignup")).toBool())
            return Reply::error(403, QStringLiteral("Удалить можно только клуб, подключённый самостоятельно"));
        if (r.body.value(QStringLiteral("password")).toString() != r.me->value(QStringLiteral("password")).toString())
            return Reply::error(401, QStringLiteral("Неверный пароль"));
        // The code must be typed exactly, a last confirmation before anything is removed.
        if (r.body.value(QStringLiteral("confirm")).toString() != code)
            return Reply::error(400, QStringLiteral("Код клуба не совпадает"));
        // The club's director is its only person.
        b.signOut(r.token, true);
        // Both lists are rebuilt without this club and then stored whole, so other clubs and their
        // people stay as they were and in the same order.
        QJsonArray clubs, staff;
        for (const QJsonValue &v : b.state().value(QStringLiteral("clubs")).toArray())
            if (v.toObject().value(QStringLiteral("code")).toString() != code)
                clubs.append(v);
        for (const QJsonValue &v : b.otherStaff())
            if (b.clubOf(v.toObject()) != code)
                staff.append(v);
        b.state().insert(QStringLiteral("clubs"), clubs);
        b.state().insert(QStringLiteral("otherStaff"), staff);
        return Reply::ok();
    });

    // The update: a real (tiny) archive made at start, with its checksum.
    const QByteArray archive = storedZip({
        {"Tillora/tillora.exe", QByteArray("Tillora demo build ") + kOfferedVersion + "\n"},
        {"Tillora/README.txt", "This archive is the demo back end's stand-in for a new build.\n"},
    });
    // Taken over the very bytes the download route serves. The archive is built once, when the
    // routes are added, so the checksum, size and content in the two routes agree.
    const QString sha = QString::fromLatin1(QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex());
    // The build number is part of the name, here tillora-74.zip, and both routes below use this
    // one text.
    const QString file = QStringLiteral("tillora-%1.zip").arg(kOfferedBuild);
    b.route("GET", QStringLiteral("/api/app/latest"), [sha, file, size = archive.size()](Request &) {
        return Reply::ok(QJsonObject{
            {QStringLiteral("available"), true},
            {QStringLiteral("build"), kOfferedBuild},
            {QStringLiteral("version"), QLatin1String(kOfferedVersion)},
            {QStringLiteral("url"), QStringLiteral("/api/app/download/") + file},
            {QStringLiteral("sha256"), sha},
            {QStringLiteral("size"), qint64(size)},
        });
    }, true);
    // Only the offered name is served; the name in the path is compared, not used to open a file.
    // The handler keeps its own copy of the archive, as the local one ends with this function.
    b.route("GET", QStringLiteral("/api/app/download/:file"), [archive, file](Request &r) {
        if (r.param(0) != file)
            return Reply::error(404, QStringLiteral("Не найдено"));
        return Reply::file(archive, "application/zip");
    }, true);
}
