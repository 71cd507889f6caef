// The employee sheet and its documents against a scripted back end: the
// rules in order, the bodies (a name-only newcomer, the owner's record,
// emptied phones), the amber note, a refused login or PIN that leaves the
// record as it was, a newcomer's retry that posts once, the PIN removal,
// the owner's way in hidden from others, the documents block, and the
// home's opening by id.

#include <QBuffer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include "core/data/employee_writes.h"
#include "core/run_reported.h"
#include "core/session.h"
#include "screens/section.h"
#include "screens/staff/employee_docs.h"
#include "screens/staff/employee_sheet.h"
#include "support/sheet_page.h"
#include "support/test_scope.h"
#include "support/toast_text.h"
#include "widgets/btn.h"
#include "widgets/confirm_dialog.h"
#include "widgets/form_fields.h"
#include "widgets/pickers.h"
#include "widgets/toast.h"

namespace {

// Builds one employee as the back end lists them, with phones, login, PIN and photo all present,
// so tests start from a full record and change a copy with insert(). Slot 0 has a null fileId and
// slot 1 a file, which covers both shapes of a document line. The array order equals the slot
// numbers, and documents() relies on that when it replaces index 1.
QJsonObject record(int id, const QString &role = "CASHIER")
{
    return {{"id", id},
            {"name", "Алия Нурланова"},
            {"role", role},
            {"roleLabel", "Кассир"},
            {"status", "ACTIVE"},
            {"phone", "+7 707 400 44 44"},
            {"phone2", "+7 727 100 00 00"},
            {"login", "cashier"},
            {"hasPin", true},
            {"hasPassword", true},
            {"photoId", 12},
            {"docs", QJsonArray{QJsonObject{{"slot", 0}, {"title", "Удостоверение"}, {"fileId", QJsonValue()}},
                                QJsonObject{{"slot", 1}, {"title", "Договор"}, {"fileId", 5}, {"name", "д.pdf"},
                                            {"at", "2025-03-01T05:00:00Z"}, {"by", "Айдар"}}}}};
}

// Wraps the object in an array of one so that it passes through the same list parser as a real
// reply. first() needs a non-empty list, so the parser has to keep the entry.
Employee employee(const QJsonObject &json) { return Employee::listFromJson(QJsonArray{json}).first(); }

// Turns the recorded requests into "METHOD path" strings in the order they came, so a test can
// compare a whole sequence at once. Reads under /api/hall/photo are left out, but other GETs stay
// in: an exact match therefore also proves that the employee list was not read in between.
QStringList calls(const FakeBackend &b)
{
    QStringList out;
    for (const auto &r : b.requests)
        if (r.method != "GET" || !r.path.startsWith(QLatin1String("/api/hall/photo")))
            out << QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path;
    return out;
}

// Encodes a small picture in memory, so the photo tests need no file from the source tree. The
// fill matters because a new QImage of a given size has uninitialised pixels.
QByteArray pngBytes()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Finds a field by its object name and replaces its text. setText() bypasses a validator and sends
// no key events, which is why pinFieldTakesFourDigits types instead. QVERIFY2 returns from this
// helper only: with an unknown key the test is marked as failed but its next lines still run.
void set(EmployeeSheet *s, const char *key, const QString &text)
{
    auto *f = s->findChild<QLineEdit *>(QLatin1String(key));
    QVERIFY2(f, key);
    f->setText(text);
}

// Opens the employee sheet on a page of its own and keeps a plain pointer to it. An empty optional
// opens the form for a newcomer, a record opens it for editing. The page decides how long the
// sheet lives, so the tests stop using the pointer once noSheet() has held.
struct Opened {
    SheetPage page;
    EmployeeSheet *sheet = nullptr;
    explicit Opened(std::optional<Employee> rec)
    {
        runReported(editEmployee(&page.host, std::move(rec)));
        // The condition also stores what it finds, so the last look is what remains in the
        // pointer. It is null if the wait ended without a sheet, hence the QVERIFY(o.sheet) at the
        // start of some tests.
        waitUntil([&] { return (sheet = page.sheet<EmployeeSheet>()) != nullptr; });
    }
    // Gives the text of the sheet's error line only while that line is visible. A hidden or absent
    // line reads as an empty string, so comparing with QString() means that no error is on show.
    QString error() const
    {
        auto *line = sheet->findChild<QLabel *>("sheetError");
        return line && line->isVisible() ? line->text() : QString();
    }
};

} // namespace

// Each test that opens a sheet declares its TestScope first and the page after it. Locals are
// destroyed in reverse order, so the page and its sheet go while the scripted back end still
// exists. Keep that order in new tests, and script the routes a step needs before the action that
// calls them.
class TestStaffSheet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void rulesInOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("refusal");
        // This draft breaks several rules at once: a blank name, a PIN of two digits, and a
        // one-character password without a login. Only the name's message is expected, so this row
        // pins the name as the first check.
        QTest::newRow("a blank name first") << "  " << "12" << "" << "x" << "Введите имя";
        QTest::newRow("three digits") << "Алия" << "123" << "" << "" << "PIN — 4 цифры";
        QTest::newRow("no PIN or four digits pass") << "Алия" << "1234" << "" << "" << "";
        // Two spaces count as no login. The password has five characters and would fail the length
        // rule too, so the expected message shows that the missing login is reported first.
        QTest::newRow("a password wants a login before its length") << "Алия" << "" << "  " << "short" << "Для пароля нужен логин";
        // Seven characters is one short of the minimum of eight. The rows below use exactly eight,
        // so the limit is tested from both sides.
        QTest::newRow("then the length") << "Алия" << "" << "aliya" << "1234567" << "Пароль — минимум 8 знаков";
        QTest::newRow("a two-letter login") << "Алия" << "" << "al" << "12345678" << "Логин — латиница и цифры, 3–30 знаков";
        QTest::newRow("a Cyrillic login") << "Алия" << "" << "алия" << "12345678" << "Логин — латиница и цифры, 3–30 знаков";
        // A single Cyrillic letter breaks both the alphabet and the length rule, yet the draft
        // passes because no password is given.
        QTest::newRow("a login is tested only with a password") << "Алия" << "" << "а" << "" << "";
        // The spaces around the login are ignored by the check, and the dot is accepted although
        // the refusal text speaks only of Latin letters and digits.
        QTest::newRow("a good pair") << "Алия" << "" << " aliya.n " << "12345678" << "";
    }
    void rulesInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, pin);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, refusal);
        EmployeeDraft d;
        d.name = name;
        d.pin = pin;
        d.login = login;
        d.password = password;
        // check() yields nothing for a good draft, which is turned into an empty string here, so a
        // row with an empty refusal expects a pass. The draft has no role, and the passing rows
        // show that the check does not ask for one.
        const auto r = EmployeeWrite::check(d);
        QCOMPARE(r ? r->text : QString(), refusal);
    }

    // Staff phones follow the club's one phone rule: refused with the
    // field named, saved written one way.
    void phonesFollowTheOneRule_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("phone2");
        QTest::addColumn<QString>("field"); // the refused field; empty: taken
        QTest::addColumn<QString>("saved");
        QTest::newRow("letters") << "abc" << "" << "phone" << "";
        QTest::newRow("twenty digits") << "12345678901234567890" << "" << "phone" << "";
        // The first phone is a good one, so the refusal can only come from the second, and the
        // field name has to say so.
        QTest::newRow("a bad second phone") << "+7 707 400 44 44" << "+7 abc" << "phone2" << "";
        // Eleven digits starting with 8 are saved with +7 in place of the 8 and the rest grouped
        // as 3-3-2-2: 87074004444 becomes +7 707 400 44 44.
        QTest::newRow("digits only") << "87074004444" << "" << "" << "+7 707 400 44 44";
        QTest::newRow("none") << "" << "" << "" << "";
    }
    void phonesFollowTheOneRule()
    {
        QFETCH(QString, phone);
        QFETCH(QString, phone2);
        QFETCH(QString, field);
        QFETCH(QString, saved);
        EmployeeDraft d;
        d.name = QStringLiteral("Алия");
        d.role = QStringLiteral("CASHIER");
        d.phone = phone;
        d.phone2 = phone2;
        const auto r = EmployeeWrite::check(d);
        QCOMPARE(r ? r->field : QString(), field);
        // The body is looked at only for a draft that passed. With no phone the key is absent, and
        // value() on an absent key converts to an empty string, which matches the row "none".
        if (!r)
            QCOMPARE(EmployeeWrite::createBody(d).value("phone").toString(), saved);
    }

    // One draft is carried through the whole test, so every change stays in force for the later
    // steps. The name keeps its outer spaces to the end, and each body that holds it must show it
    // trimmed.
    void bodies()
    {
        EmployeeDraft d;
        d.name = QStringLiteral(" Новый ");
        d.role = QStringLiteral("CASHIER");
        d.phone = QStringLiteral("  ");
        d.clientId = QStringLiteral("c1");
        // For a newcomer, blank phones are left out altogether instead of being sent as empty
        // strings. The client id goes only with this creating body; the update bodies below lack
        // it although the draft still holds it.
        QCOMPARE(EmployeeWrite::createBody(d),
                 (QJsonObject{{"name", "Новый"}, {"role", "CASHIER"}, {"clientId", "c1"}}));
        // An existing one: emptied phones are sent empty.
        d.record = employee(record(4));
        d.status = QStringLiteral("SUSPENDED");
        d.phone2 = QString();
        // The record has two phones, but the draft's own fields decide: one is blank and the other
        // empty, so both go out as "". Leaving them out, as for a newcomer, would not tell the
        // back end to clear them. There is no wagesAccess key until canFlags is set.
        QCOMPARE(EmployeeWrite::updateBody(d), (QJsonObject{{"name", "Новый"}, {"phone", ""}, {"phone2", ""},
                                                            {"role", "CASHIER"}, {"status", "SUSPENDED"}}));
        d.canFlags = true;
        d.wages = true;
        QCOMPARE(EmployeeWrite::updateBody(d).value("wagesAccess"), QJsonValue(true));
        // The owner's record: no role, status or wages.
        d.record = employee(record(1, "OWNER"));
        d.canFlags = false;
        // The draft still holds the role CASHIER and the status SUSPENDED from the earlier steps.
        // Their absence here therefore comes from the record's OWNER role and not from empty
        // fields.
        QCOMPARE(EmployeeWrite::updateBody(d), (QJsonObject{{"name", "Новый"}, {"phone", ""}, {"phone2", ""}}));
        d.login = QStringLiteral(" boss ");
        d.password = QStringLiteral(" pass word ");
        // The login is trimmed but the password is sent exactly as typed, since spaces at its ends
        // are part of it.
        QCOMPARE(EmployeeWrite::passwordBody(d), (QJsonObject{{"login", "boss"}, {"password", " pass word "}}));
    }

    void newcomerWithANameOnly()
    {
        TestScope t;
        t.signIn(QStringLiteral("MANAGER"), {QStringLiteral("staff:manage_employees")}, 2);
        t.backend.on("POST", "/api/employees", 200, QJsonObject{{"id", 30}});
        t.backend.on("GET", "/api/employees", 200, QJsonArray{});
        Opened o(std::nullopt);
        QVERIFY(o.sheet);
        // Status, wages, PIN removal and documents concern somebody who already exists, so the
        // form for a newcomer must not build these widgets at all; a hidden one would fail these
        // checks.
        QVERIFY(!o.sheet->findChild<QWidget *>("employeeStatus"));
        QVERIFY(!o.sheet->findChild<QWidget *>("employeeWages"));
        QVERIFY(!o.sheet->findChild<QWidget *>("employeeRemovePin"));
        QVERIFY(!o.sheet->findChild<QWidget *>("employeeDocs"));
        set(o.sheet, "employeeName", QStringLiteral("Новенький"));
        o.sheet->submit();
        QTRY_VERIFY(o.page.noSheet());
        const auto posted = t.backend.sent("POST", "/api/employees");
        QCOMPARE(posted.size(), 1);
        QJsonObject body = posted[0].json().toObject();
        // The client id is produced by the sheet and its value is not known here. It is checked
        // for being present and then removed, so that the rest of the body can be compared
        // exactly. The role CASHIER was never picked in the test: it is the form's default.
        QVERIFY(!body.value("clientId").toString().isEmpty());
        body.remove("clientId");
        QCOMPARE(body, (QJsonObject{{"name", "Новенький"}, {"role", "CASHIER"}}));
        // The trailing slash matters: it matches calls on a single employee, such as a PIN,
        // password or photo, but not the list route itself. None may follow when only a name was
        // given.
        QCOMPARE(calls(t.backend).filter(QStringLiteral("/api/employees/")).size(), 0);
        QTRY_COMPARE(toastText(&o.page.host), QStringLiteral("Сотрудник добавлен"));
        // The list is read again once the sheet went.
        QTRY_VERIFY(t.backend.count("GET", "/api/employees") >= 1);
    }

    // A save the back end refuses (a login or a PIN that is someone else's)
    // leaves the record as it was: the name, the phones and the photo wait
    // until the refused one is mended; the sheet keeps every input, and the
    // next Save sends the record and the photo once.
    void refusedSaveStoresNothing_data()
    {
        QTest::addColumn<QString>("refused"); // the route the back end refuses
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("sent"); // before the refusal stopped the save
        // The two rows together fix the order of the calls: the password goes first and the PIN
        // second. A refused login stops the save before the PIN is tried, and in both rows neither
        // the record's PATCH nor the photo has been sent.
        QTest::newRow("login taken") << "/api/employees/4/password" << "Логин уже занят"
                                     << QStringList{"PUT /api/employees/4/password"};
        QTest::newRow("PIN taken") << "/api/employees/4/pin" << "PIN уже у другого сотрудника"
                                   << QStringList{"PUT /api/employees/4/password", "PUT /api/employees/4/pin"};
    }
    void refusedSaveStoresNothing()
    {
        QFETCH(QString, refused);
        QFETCH(QString, message);
        QFETCH(QStringList, sent);
        TestScope t;
        t.signIn(QStringLiteral("OWNER"), {}, 1, QStringLiteral("Айдар"));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("face.png"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(pngBytes());
        f.close();
        // Replaces the file dialog with a fixed answer. The hook is set through a static call and
        // is not tied to this test's objects, so it is cleared as soon as the photo is chosen;
        // otherwise later tests would get this file too.
        Pickers::setAskFile([file](QWidget *, const QString &, const QString &) { return std::optional<QString>(file); });
        for (const char *route : {"/api/employees/4/photo", "/api/employees/4/pin", "/api/employees/4/password"})
            t.backend.on("PUT", QLatin1String(route), 200, QJsonObject{});
        t.backend.on("PATCH", "/api/employees/4", 200, QJsonObject{});
        // Must come after the loop above, which scripts the same route with 200: the later script
        // for a route takes the place of the earlier one. The same replacement lets the test mend
        // the route further down.
        t.backend.on("PUT", refused, 409, QJsonObject{{"message", message}});
        t.backend.on("GET", "/api/employees", 200, QJsonArray{});
        Opened o(employee(record(4)));
        QVERIFY(o.sheet);
        auto *photo = o.sheet->findChild<Btn *>("employeePhoto");
        photo->click();
        // Waits until the sheet has taken the picture. A submit before that could go out without a
        // photo, and the later count of photo calls would fail.
        QTRY_COMPARE(photo->text(), QStringLiteral("Фото выбрано — сохранится"));
        Pickers::setAskFile({});
        set(o.sheet, "employeeName", QStringLiteral("Алия Н."));
        set(o.sheet, "employeePin", QStringLiteral("4321"));
        set(o.sheet, "employeeLogin", QStringLiteral("aliya"));
        set(o.sheet, "employeePassword", QStringLiteral("secret-88"));
        o.sheet->submit();
        QTRY_COMPARE(o.error(), message);
        QVERIFY(!o.sheet->busy());
        QCOMPARE(calls(t.backend), sent);
        QCOMPARE(o.sheet->findChild<QLineEdit *>("employeePin")->text(), QStringLiteral("4321"));
        QCOMPARE(o.sheet->findChild<QLineEdit *>("employeeName")->text(), QStringLiteral("Алия Н."));
        // Mended on the back end: the same Save sends everything, each once.
        t.backend.on("PUT", refused, 200, QJsonObject{});
        o.sheet->submit();
        QTRY_VERIFY(o.page.noSheet());
        // The counts cover both saves. One PATCH and one photo in total mean that the refused
        // attempt sent neither and the second sent each once.
        QCOMPARE(t.backend.count("PATCH", "/api/employees/4"), 1);
        QCOMPARE(t.backend.count("PUT", "/api/employees/4/photo"), 1);
        QCOMPARE(t.backend.sent("PATCH", "/api/employees/4").first().json()["name"].toString(), QStringLiteral("Алия Н."));
        // last() is needed because the number of PIN calls differs by row: one when the login was
        // refused, since the first save never got that far, and two when the PIN itself was
        // refused.
        QCOMPARE(t.backend.sent("PUT", "/api/employees/4/pin").last().json().toObject(), (QJsonObject{{"pin", "4321"}}));
        QTRY_COMPARE(toastText(&o.page.host), QStringLiteral("Сохранено"));
    }

    // A newcomer whose POST went through while a later call stopped exists
    // already: the sheet says what the back end holds and what it does not,
    // takes the person's name, and the next Save completes that person.
    void newcomerHalfSaved_data()
    {
        QTest::addColumn<QString>("refused"); // the call that fails
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("error"); // the sheet's line
        // Read together, the rows trace the calls after the POST: password, then PIN, then photo.
        // Whatever was accepted moves to the saved part of the message, while the refused call and
        // all after it are listed as not saved. "Phones" is plural because both are filled in;
        // newcomerRetryPostsOnce has one phone and expects the singular.
        QTest::newRow("login taken") << "/api/employees/32/password" << 409 << "Логин уже занят"
                                     << "Сотрудник «Дамир» добавлен, сохранено: имя, телефоны, роль. "
                                        "Не сохранено: вход по паролю, PIN, фото — Логин уже занят";
        QTest::newRow("PIN taken") << "/api/employees/32/pin" << 409 << "PIN уже у другого сотрудника"
                                   << "Сотрудник «Дамир» добавлен, сохранено: имя, телефоны, роль, вход по паролю. "
                                      "Не сохранено: PIN, фото — PIN уже у другого сотрудника";
        QTest::newRow("photo failed") << "/api/employees/32/photo" << 500 << "Сбой сервера"
                                      << "Сотрудник «Дамир» добавлен, сохранено: имя, телефоны, роль, вход по паролю, PIN. "
                                         "Не сохранено: фото — Сбой сервера";
    }
    void newcomerHalfSaved()
    {
        QFETCH(QString, refused);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QString, error);
        TestScope t;
        t.signIn(QStringLiteral("OWNER"), {}, 1);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("face.png"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(pngBytes());
        f.close();
        Pickers::setAskFile([file](QWidget *, const QString &, const QString &) { return std::optional<QString>(file); });
        // The id in this answer is what the sheet builds its following routes from, so it has to
        // agree with the 32 in the paths of the data rows.
        t.backend.on("POST", "/api/employees", 200, QJsonObject{{"id", 32}});
        for (const char *route : {"/api/employees/32/photo", "/api/employees/32/pin", "/api/employees/32/password"})
            t.backend.on("PUT", QLatin1String(route), 200, QJsonObject{});
        t.backend.on("PUT", refused, status, QJsonObject{{"message", message}});
        t.backend.on("PATCH", "/api/employees/32", 200, QJsonObject{});
        t.backend.on("GET", "/api/employees", 200, QJsonArray{});
        Opened o(std::nullopt);
        QCOMPARE(o.sheet->title(), QStringLiteral("Новый сотрудник"));
        auto *photo = o.sheet->findChild<Btn *>("employeePhoto");
        photo->click();
        QTRY_COMPARE(photo->text(), QStringLiteral("Фото выбрано — сохранится"));
        Pickers::setAskFile({});
        set(o.sheet, "employeeName", QStringLiteral(" Дамир "));
        set(o.sheet, "employeePhone", QStringLiteral("+7 700 000 00 01"));
        set(o.sheet, "employeePhone2", QStringLiteral("+7 700 000 00 02"));
        set(o.sheet, "employeePin", QStringLiteral("5678"));
        set(o.sheet, "employeeLogin", QStringLiteral("damir"));
        set(o.sheet, "employeePassword", QStringLiteral("secret-88"));
        o.sheet->submit();
        QTRY_COMPARE(o.error(), error);
        QVERIFY(!o.sheet->busy());
        // The title changes from the newcomer's heading to the typed name without its outer
        // spaces. Together with createdId() this shows that the open sheet now stands for an
        // existing person.
        QCOMPARE(o.sheet->title(), QStringLiteral("Дамир"));
        QCOMPARE(o.sheet->createdId(), std::optional<qint64>(32));
        // Mended: the same sheet completes the same person.
        t.backend.on("PUT", refused, 200, QJsonObject{});
        o.sheet->submit();
        QTRY_VERIFY(o.page.noSheet());
        QCOMPARE(t.backend.count("POST", "/api/employees"), 1);
        // The first save carried the name, phones and role in its POST, so it needed no PATCH. The
        // second finds a created id and sends the same fields by PATCH, which makes exactly one of
        // each over the two saves.
        QCOMPARE(t.backend.count("PATCH", "/api/employees/32"), 1);
        QTRY_COMPARE(toastText(&o.page.host), QStringLiteral("Сохранено"));
    }

    // A newcomer whose password call failed exists already: the next Save
    // completes that one and never posts again.
    void newcomerRetryPostsOnce()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"), {}, 1);
        t.backend.on("POST", "/api/employees", 200, QJsonObject{{"id", 31}});
        t.backend.on("PUT", "/api/employees/31/pin", 200, QJsonObject{});
        t.backend.on("PUT", "/api/employees/31/password", 409, QJsonObject{{"message", "Логин уже занят"}});
        t.backend.on("GET", "/api/employees", 200, QJsonArray{});
        Opened o(std::nullopt);
        set(o.sheet, "employeeName", QStringLiteral("Дамир"));
        set(o.sheet, "employeePhone", QStringLiteral("+7 700 000 00 01"));
        set(o.sheet, "employeePin", QStringLiteral("5678"));
        set(o.sheet, "employeeLogin", QStringLiteral("bar"));
        set(o.sheet, "employeePassword", QStringLiteral("secret-88"));
        o.sheet->submit();
        // No photo was chosen, so the message does not mention one: it lists only the parts that
        // this save had to send.
        QTRY_COMPARE(o.error(), QStringLiteral("Сотрудник «Дамир» добавлен, сохранено: имя, телефон, роль. "
                                               "Не сохранено: вход по паролю, PIN — Логин уже занят"));
        QCOMPARE(o.sheet->title(), QStringLiteral("Дамир"));
        QCOMPARE(o.sheet->createdId(), std::optional<qint64>(31));
        QCOMPARE(t.backend.count("PUT", "/api/employees/31/pin"), 0); // refused: no PIN without its login
        t.backend.on("PATCH", "/api/employees/31", 200, QJsonObject{});
        t.backend.on("PUT", "/api/employees/31/password", 200, QJsonObject{});
        set(o.sheet, "employeeLogin", QStringLiteral("damir"));
        o.sheet->submit();
        QTRY_VERIFY(o.page.noSheet());
        QCOMPARE(t.backend.count("POST", "/api/employees"), 1);
        // This is the body for an existing person: the second phone, never filled in, goes as an
        // empty string and there is no client id. The POST for the same input would have left that
        // phone out.
        QCOMPARE(t.backend.sent("PATCH", "/api/employees/31").first().json().toObject(),
                 (QJsonObject{{"name", "Дамир"}, {"phone", "+7 700 000 00 01"}, {"phone2", ""}, {"role", "CASHIER"}}));
        // The first password call carried the login "bar". last() picks the one from the second
        // save and proves that the corrected field was read again.
        QCOMPARE(t.backend.sent("PUT", "/api/employees/31/password").last().json().toObject(),
                 (QJsonObject{{"login", "damir"}, {"password", "secret-88"}}));
        // The person was added by the first save: this one saved changes.
        QTRY_COMPARE(toastText(&o.page.host), QStringLiteral("Сохранено"));
    }

    // The owner's record: no role, status or wages for anyone; its way in
    // (PIN, its removal, login, password) for the owner alone.
    void ownerRecord_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<qint64>("me");
        QTest::addColumn<bool>("wayIn");
        // The ids are cast because a data row must match its column's type exactly: a plain int in
        // a qint64 column stops the test at run time. Id 1 is also the id of the opened record, so
        // this row is the owner looking at their own record.
        QTest::newRow("the owner") << "OWNER" << qint64(1) << true;
        QTest::newRow("a manager") << "MANAGER" << qint64(2) << false;
    }
    void ownerRecord()
    {
        QFETCH(QString, role);
        QFETCH(qint64, me);
        QFETCH(bool, wayIn);
        TestScope t;
        // Both rows get the same permission to manage employees, so a missing way in for the
        // manager cannot be explained by lacking that right.
        t.signIn(role, {QStringLiteral("staff:manage_employees")}, me);
        t.backend.on("PATCH", "/api/employees/1", 200, QJsonObject{});
        t.backend.on("GET", "/api/employees", 200, QJsonArray{});
        Opened o(employee(record(1, "OWNER")));
        for (const char *key : {"employeeRole", "employeeStatus", "employeeWages"})
            QVERIFY2(!o.sheet->findChild<QWidget *>(QLatin1String(key)), key);
        QCOMPARE(o.sheet->credentialsShown(), wayIn);
        for (const char *key : {"employeePin", "employeeRemovePin", "employeeLogin", "employeePassword"})
            QCOMPARE(o.sheet->findChild<QWidget *>(QLatin1String(key)) != nullptr, wayIn);
        o.sheet->submit();
        QTRY_VERIFY(o.page.noSheet());
        const QJsonObject body = t.backend.sent("PATCH", "/api/employees/1").first().json().toObject();
        QVERIFY(!body.contains("role") && !body.contains("status") && !body.contains("wagesAccess"));
        // Even with the credential fields on show, a save that leaves them untouched sends no PIN
        // or password. The record already has a login, and that alone must not cause a password
        // call.
        QCOMPARE(t.backend.count("PUT", "/api/employees/1/pin") + t.backend.count("PUT", "/api/employees/1/password"), 0);
    }

    void archiveNoteOnlyOnAChange()
    {
        TestScope t;
        t.signIn(QStringLiteral("MANAGER"), {QStringLiteral("staff:manage_employees")}, 2);
        Opened o(employee(record(4)));
        auto *note = o.sheet->findChild<QLabel *>("employeeArchiveNote");
        // isVisibleTo() asks whether the note would show if the sheet did, so the answer does not
        // depend on the window's own state.
        QVERIFY(!note->isVisibleTo(o.sheet));
        auto *status = o.sheet->findChild<PickChips *>("employeeStatus");
        status->chip(QStringLiteral("ARCHIVED"))->click();
        QVERIFY(note->isVisibleTo(o.sheet));
        status->chip(QStringLiteral("SUSPENDED"))->click();
        QVERIFY(!note->isVisibleTo(o.sheet));
        QVERIFY(!o.sheet->findChild<QWidget *>("employeeWages")); // a manager grants no wages
        SheetHost::of(o.sheet)->dismiss();
        QTRY_VERIFY(o.page.noSheet());

        QJsonObject gone = record(8);
        // Here the status is ARCHIVED from the start and nobody changed it, so the note stays
        // hidden. It depends on a move to that status and not on the status itself.
        gone.insert("status", "ARCHIVED");
        Opened again(employee(gone));
        QVERIFY(!again.sheet->findChild<QLabel *>("employeeArchiveNote")->isVisibleTo(again.sheet));
    }

    void pinFieldTakesFourDigits()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"), {}, 1);
        Opened o(std::nullopt);
        auto *pin = o.sheet->findChild<QLineEdit *>("employeePin");
        QCOMPARE(pin->echoMode(), QLineEdit::Password);
        // Real key events go through the field's input filter: the letters are dropped, 1, 2, 3
        // and 4 are kept, and the 5 no longer fits.
        QTest::keyClicks(pin, QStringLiteral("1a2b345"));
        QCOMPARE(pin->text(), QStringLiteral("1234"));
        QCOMPARE(static_cast<FloatingField *>(pin)->label(), QStringLiteral("PIN (4 цифры)"));
    }

    // "Удалить PIN": asked first; yes removes it and closes the sheet; a
    // refusal stays in the sheet.
    void removePin()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"), {}, 1);
        t.backend.on("DELETE", "/api/employees/4/pin", 500, QJsonObject{{"message", "Не вышло"}});
        t.backend.on("GET", "/api/employees", 200, QJsonArray{});
        Opened o(employee(record(4)));
        o.sheet->findChild<Btn *>("employeeRemovePin")->click();
        ConfirmDialog *ask = nullptr;
        QTRY_VERIFY((ask = o.page.sheet<ConfirmDialog>()));
        QVERIFY(ask->findChildren<QLabel *>().size() > 0);
        const auto texts = ask->findChildren<QLabel *>();
        // The question needs the name in the genitive case, while the toast at the end uses it as
        // stored. The record holds only the stored form, so the declined one is worked out by the
        // code under test. All labels are searched because the test relies on no object name for
        // this line.
        QVERIFY(std::any_of(texts.begin(), texts.end(), [](QLabel *l) {
            return l->text() == QStringLiteral("Удалить PIN у Алии Нурлановой?");
        }));
        QVERIFY(std::any_of(texts.begin(), texts.end(), [](QLabel *l) {
            return l->text().startsWith(QStringLiteral("Сотрудник пропадёт из списка входа по PIN"));
        }));
        ask->answer(true);
        QTRY_COMPARE(o.error(), QStringLiteral("Не вышло"));
        QVERIFY(o.page.sheet<EmployeeSheet>());
        t.backend.on("DELETE", "/api/employees/4/pin", 200, QJsonObject{});
        o.sheet->findChild<Btn *>("employeeRemovePin")->click();
        // Looks the dialog up again, because the pointer from the first question belongs to one
        // that was already answered.
        QTRY_VERIFY((ask = o.page.sheet<ConfirmDialog>()));
        ask->answer(true);
        QTRY_VERIFY(o.page.noSheet());
        QTRY_COMPARE(toastText(&o.page.host), QStringLiteral("PIN удалён — Алия Нурланова"));
        QCOMPARE(t.backend.count("PATCH", "/api/employees/4"), 0); // nothing else of the sheet is sent
    }

    // Documents: none shown for a record without slots; a cancelled picker
    // sends nothing; "Убрать" removes at once, reads back and toasts; a
    // failure goes to the sheet's line.
    void documents()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"), {}, 1);
        QJsonObject bare = record(5);
        bare.insert("docs", QJsonArray{});
        {
            Opened none(employee(bare));
            // Either way of showing no documents is accepted, an absent block or a hidden one. The
            // braces end this page before the next sheet is opened.
            QVERIFY(!none.sheet->findChild<EmployeeDocs *>() || !none.sheet->findChild<EmployeeDocs *>()->isVisibleTo(none.sheet));
            SheetHost::of(none.sheet)->dismiss();
        }

        Opened o(employee(record(4)));
        auto *docs = o.sheet->findChild<EmployeeDocs *>("employeeDocs");
        QVERIFY(docs && docs->isVisibleTo(o.sheet));
        QCOMPARE(docs->findChild<QLabel *>("docLine_0")->text(), QStringLiteral("нет"));
        QCOMPARE(docs->findChild<QLabel *>("docLine_1")->text(), QStringLiteral("д.pdf · 01.03 · Айдар"));
        QVERIFY(docs->findChild<QWidget *>("docAdd_0") && docs->findChild<QWidget *>("docOpen_1"));

        // A picker cancelled at its file dialog: nothing is sent.
        int asked = 0;
        // The empty optional is how the picker reports a cancelled dialog. The hook holds a
        // reference to the local counter, so it must be cleared before this test returns.
        Pickers::setAskFile([&asked](QWidget *, const QString &, const QString &) {
            ++asked;
            return std::optional<QString>();
        });
        docs->findChild<Btn *>("docAdd_0")->click();
        QAbstractButton *choice = nullptr;
        // The menu entry is searched for in the whole window, since it need not be a child of the
        // documents block.
        QTRY_VERIFY((choice = o.page.host.window()->findChild<QAbstractButton *>("docFile")) && choice->isVisible());
        choice->click();
        // Waiting for the hook's call proves that the dialog was really reached. Without it, the
        // check for zero uploads could pass simply because nothing had happened yet.
        QTRY_COMPARE(asked, 1);
        Pickers::setAskFile({});
        QCOMPARE(t.backend.count("PUT", "/api/employees/4/docs/0"), 0);

        // A refused removal: the line of the sheet, the slots as they were.
        t.backend.on("DELETE", "/api/employees/4/docs/1", 403, QJsonObject{{"message", "Недостаточно прав"}});
        docs->findChild<QAbstractButton *>("docRemove_1")->click();
        QTRY_COMPARE(o.error(), QStringLiteral("Недостаточно прав"));
        QVERIFY(docs->findChild<QWidget *>("docOpen_1"));

        QJsonObject after = record(4);
        // A variable called slots compiles only while Qt's lowercase keywords are switched off, as
        // the macro of that name would otherwise erase it. The class above uses Q_SLOTS, which
        // works either way.
        QJsonArray slots = after.value("docs").toArray();
        slots.replace(1, QJsonObject{{"slot", 1}, {"title", "Договор"}, {"fileId", QJsonValue()}});
        after.insert("docs", slots);
        t.backend.on("DELETE", "/api/employees/4/docs/1", 200, QJsonObject{});
        // Another person comes first in the list, and that record still has a file in slot 1. Code
        // that took the first entry instead of matching id 4 would go on showing the old document,
        // and the wait for docAdd_1 would fail.
        t.backend.on("GET", "/api/employees", 200, QJsonArray{record(3), after});
        docs->findChild<QAbstractButton *>("docRemove_1")->click();
        QTRY_VERIFY(docs->findChild<QWidget *>("docAdd_1"));
        QCOMPARE(docs->findChild<QLabel *>("docLine_1")->text(), QStringLiteral("нет"));
        QTRY_COMPARE(toastText(docs), QStringLiteral("Документ убран"));
        // The press on the slot is the user's change in the sheet: the
        // earlier refusal's message went with it.
        QCOMPARE(o.error(), QString());
    }

    void openByIdReadsAfresh()
    {
        TestScope t;
        t.signIn(QStringLiteral("OWNER"), {}, 1);
        t.backend.on("GET", "/api/employees", 200, QJsonArray{record(4)});
        SheetPage page;
        // The list holds only id 4, so the read succeeds but finds nobody: a toast says so and no
        // sheet opens.
        openEmployeeById(&page.host, 99);
        QTRY_COMPARE(toastText(&page.host), QStringLiteral("Сотрудник не найден"));
        QVERIFY(page.noSheet());
        // Every opening reads the list afresh: a name changed since shows.
        QJsonObject renamed = record(4);
        renamed.insert("name", "Алия Ким");
        t.backend.on("GET", "/api/employees", 200, QJsonArray{renamed});
        openEmployeeById(&page.host, 4);
        EmployeeSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = page.sheet<EmployeeSheet>()));
        QCOMPARE(sheet->findChild<QLineEdit *>("employeeName")->text(), QStringLiteral("Алия Ким"));
        SheetHost::of(sheet)->dismiss();
        QTRY_VERIFY(page.noSheet());
        t.backend.on("GET", "/api/employees", 500, QJsonObject{{"message", "Сервер занят"}});
        openEmployeeById(&page.host, 4);
        QTRY_COMPARE(toastText(&page.host), QStringLiteral("Сервер занят"));
        QVERIFY(page.noSheet());

        // A second press while the record is on its way opens no second sheet.
        t.backend.delay("GET", "/api/employees", 300, 200, QJsonArray{record(4)});
        const int before = t.backend.count("GET", "/api/employees");
        int sentByFirstAnswer = -1;
        // Notes how many list reads had been sent when the first answer came, and ignores later
        // answers; -1 means none has come yet. Counting at that moment keeps any later read of the
        // list from being taken for one caused by the second press.
        connect(&t.backend, &FakeBackend::answered, &page.host, [&](const QByteArray &, const QString &path) {
            if (path == QLatin1String("/api/employees") && sentByFirstAnswer < 0)
                sentByFirstAnswer = t.backend.count("GET", "/api/employees") - before;
        });
        openEmployeeById(&page.host, 4);
        openEmployeeById(&page.host, 4);
        QTRY_VERIFY((sheet = page.sheet<EmployeeSheet>()));
        QCOMPARE(sentByFirstAnswer, 1);
    }
};

// Supplies main() with an application object and runs the private slots as tests. The moc include
// after it is needed because a class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TestStaffSheet)
#include "tst_staff_sheet.moc"
