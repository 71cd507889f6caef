// The staff page over the demo club: the director adds an employee with a
// photo and a PIN from the page, and that person signs in with it; the
// director takes a right from a role, which that role's next sign-in
// lacks, and the sign-in shows in the log; a manager changes the own
// password and signs in with it; the
// back end refuses the director's way in to a manager and every staff
// write to a cashier, takes a document and serves it back, and keeps the
// sign-in list to those who may sign in.

#include <QBuffer>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "core/session.h"
#include "core/sign_out.h"
#include "core/data/employee_writes.h"
#include "core/formats.h"
#include "root.h"
#include "screens/signin/login_screen.h"
#include "widgets/avatar.h"
#include "screens/frame/change_password.h"
#include "screens/frame/home_shell.h"
#include "screens/staff/employee_sheet.h"
#include "screens/staff/staff_roles.h"
#include "screens/staff/staff_people.h"
#include "screens/staff/staff_screen.h"
#include "support/demo_call.h"
#include "support/demo_scope.h"
#include "support/sheet_page.h"
#include "support/toast_text.h"
#include "widgets/btn.h"
#include "widgets/form_fields.h"
#include "widgets/pickers.h"
#include "widgets/sheet_form.h"

namespace {

// PUT and DELETE as the demo answers them.
Answer send(Api &api, const QByteArray &method, const QString &path, const QJsonObject &body = {})
{
    Answer a;
    try {
        if (method == "PUT")
            a.body = finish(api.put(path, body));
        else if (method == "DELETE")
            a.body = finish(api.del(path));
        else if (method == "PATCH")
            a.body = finish(api.patch(path, body));
        else
            return call(api, method, path, body);
    } catch (const ApiError &e) {
        a.status = e.status;
        a.message = e.message;
    }
    return a;
}

QJsonObject employeeOf(Api &api, qint64 id)
{
    for (const QJsonValue &v : call(api, "GET", QStringLiteral("/api/employees")).body.toArray())
        if (v.toObject().value("id").toInteger() == id)
            return v.toObject();
    return {};
}

QStringList signInList(Api &api)
{
    QStringList out;
    const QJsonArray staff = call(api, "GET", QStringLiteral("/api/auth/club/demo")).body.toObject().value("staff").toArray();
    for (const QJsonValue &v : staff)
        out << v.toObject().value("name").toString();
    return out;
}

QByteArray pngBytes()
{
    QImage image(60, 60, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Signs the scope's client in as the employee, straight at the back end.
void actAs(DemoScope &demo, qint64 employeeId)
{
    demo.api->setToken(demo.backend.signIn(employeeId));
}

QStringList namesIn(const QJsonArray &people)
{
    QStringList out;
    for (const QJsonValue &v : people)
        out << v.toObject().value("name").toString();
    return out;
}

} // namespace

class TestStaffDemo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { startScopesStill(); }

    void directorAddsAPersonWhoSignsIn()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("photo.png"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(pngBytes());
        f.close();
        Pickers::setAskFile([file](QWidget *, const QString &, const QString &) { return std::optional<QString>(file); });

        StaffScreen screen;
        screen.resize(1280, 800);
        screen.show();
        QTRY_VERIFY(screen.findChild<StaffTableRow *>("staffRow_1"));
        QVERIFY(!signInList(*demo.api).contains(QStringLiteral("Асель Маратова"))); // no way in
        QVERIFY(!signInList(*demo.api).contains(QStringLiteral("Камила Сагинтаева"))); // suspended
        screen.findChild<Btn *>("staffAdd")->click();
        EmployeeSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = openSheetOver<EmployeeSheet>(&screen)));
        sheet->findChild<QLineEdit *>("employeeName")->setText(QStringLiteral("Дамир Касымов"));
        sheet->findChild<PickChips *>("employeeRole")->chip(QStringLiteral("OPERATOR"))->click();
        sheet->findChild<Btn *>("employeePhoto")->click();
        QTRY_COMPARE(sheet->findChild<Btn *>("employeePhoto")->text(), QStringLiteral("Фото выбрано — сохранится"));
        Pickers::setAskFile({});
        sheet->findChild<QLineEdit *>("employeePin")->setText(QStringLiteral("2468"));
        sheet->submit();
        QTRY_VERIFY(noSheetOver(&screen));
        // The list reads again and shows the newcomer with a PIN and a photo.
        QTRY_VERIFY(screen.findChild<StaffTableRow *>("staffRow_13"));
        const QJsonObject added = employeeOf(*demo.api, 13);
        QCOMPARE(added.value("hasPin"), QJsonValue(true));
        QCOMPARE(added.value("role"), QJsonValue("OPERATOR"));
        QVERIFY(added.value("photoId").isDouble());
        const QByteArray photo = finish(demo.api->getBytes(QStringLiteral("/api/hall/photo/%1").arg(added.value("photoId").toInteger())));
        QVERIFY(!QImage::fromData(photo).isNull());

        // The newcomer is on the PIN list and signs in with the PIN.
        QVERIFY(signInList(*demo.api).contains(QStringLiteral("Дамир Касымов")));
        const Answer wrong = call(*demo.api, "POST", QStringLiteral("/api/auth/pin"),
                                  {{"club", "demo"}, {"employeeId", 13}, {"pin", "1111"}});
        QCOMPARE(wrong.status, 401);
        const Answer in = call(*demo.api, "POST", QStringLiteral("/api/auth/pin"),
                               {{"club", "demo"}, {"employeeId", 13}, {"pin", "2468"}});
        QCOMPARE(in.status, 200);
        demo.api->setToken(in.body.toObject().value("token").toString());
        QCOMPARE(call(*demo.api, "GET", QStringLiteral("/api/auth/me")).body.toObject().value("name"),
                 QJsonValue("Дамир Касымов"));
    }

    // A newcomer whose login is taken: the demo creates the person and
    // refuses the login; the sheet says what was saved, goes on as that
    // person's sheet, and the next save with a free login completes the
    // same person, never a second one.
    void newcomerWithATakenLogin()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        StaffScreen screen;
        screen.resize(1280, 800);
        screen.show();
        QTRY_VERIFY(screen.findChild<StaffTableRow *>("staffRow_1"));
        screen.findChild<Btn *>("staffAdd")->click();
        EmployeeSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = openSheetOver<EmployeeSheet>(&screen)));
        QCOMPARE(sheet->title(), QStringLiteral("Новый сотрудник"));
        sheet->findChild<QLineEdit *>("employeeName")->setText(QStringLiteral("Дамир Касымов"));
        sheet->findChild<QLineEdit *>("employeePhone")->setText(QStringLiteral("+7 700 000 00 01"));
        sheet->findChild<PickChips *>("employeeRole")->chip(QStringLiteral("OPERATOR"))->click();
        sheet->findChild<QLineEdit *>("employeeLogin")->setText(QStringLiteral("cashier")); // Алия's
        sheet->findChild<QLineEdit *>("employeePassword")->setText(QStringLiteral("secret-88"));
        sheet->submit();
        QTRY_VERIFY(!sheet->busy() && sheet->error());
        QCOMPARE(*sheet->error(), QStringLiteral("Сотрудник «Дамир Касымов» добавлен, сохранено: имя, телефон, роль. "
                                                 "Не сохранено: вход по паролю — Логин уже занят"));
        QCOMPARE(sheet->title(), QStringLiteral("Дамир Касымов"));
        const auto named = [&] {
            QList<QJsonObject> out;
            for (const QJsonValue &v : call(*demo.api, "GET", QStringLiteral("/api/employees")).body.toArray())
                if (v.toObject().value("name") == QJsonValue("Дамир Касымов"))
                    out << v.toObject();
            return out;
        };
        QCOMPARE(named().size(), 1);
        QCOMPARE(named().first().value("role"), QJsonValue("OPERATOR"));
        QVERIFY(named().first().value("phone").toString().contains(QStringLiteral("700")));
        QCOMPARE(named().first().value("login"), QJsonValue());

        sheet->findChild<QLineEdit *>("employeeLogin")->setText(QStringLiteral("damir"));
        sheet->submit();
        QTRY_VERIFY(noSheetOver(&screen));
        QTRY_COMPARE(toastText(&screen), QStringLiteral("Сохранено"));
        QCOMPARE(named().size(), 1);
        QCOMPARE(named().first().value("login"), QJsonValue("damir"));
        QCOMPARE(call(*demo.api, "POST", QStringLiteral("/api/auth/password"),
                      {{"club", "demo"}, {"login", "damir"}, {"password", "secret-88"}}).status, 200);
    }

    void rightsAndTheDirectorsWayIn()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(2)); // the manager
        QCOMPARE(send(*demo.api, "PUT", QStringLiteral("/api/employees/1/pin"), {{"pin", "0000"}}).status, 403);
        QCOMPARE(send(*demo.api, "PUT", QStringLiteral("/api/employees/1/password"),
                      {{"login", "boss2"}, {"password", "12345678"}}).status, 403);
        QCOMPARE(send(*demo.api, "DELETE", QStringLiteral("/api/employees/1/pin")).status, 403);
        // Her own staff: a new password works at the next sign-in.
        QCOMPARE(send(*demo.api, "PUT", QStringLiteral("/api/employees/4/password"),
                      {{"login", "aliya"}, {"password", "new-pass-1"}}).status, 200);
        QCOMPARE(call(*demo.api, "POST", QStringLiteral("/api/auth/password"),
                      {{"club", "demo"}, {"login", "aliya"}, {"password", "new-pass-1"}}).status, 200);
        // A taken login is refused.
        QCOMPARE(send(*demo.api, "PUT", QStringLiteral("/api/employees/5/password"),
                      {{"login", "aliya"}, {"password", "12345678"}}).status, 409);
        // A document in and out.
        const QString pdf = QString::fromLatin1(QByteArray("%PDF-1.4 demo").toBase64());
        QCOMPARE(send(*demo.api, "PUT", QStringLiteral("/api/employees/5/docs/2"), {{"b64", pdf}, {"name", "Медкнижка.pdf"}}).status, 200);
        const QJsonObject slot = employeeOf(*demo.api, 5).value("docs").toArray().at(2).toObject();
        QCOMPARE(slot.value("name"), QJsonValue("Медкнижка.pdf"));
        QCOMPARE(slot.value("by"), QJsonValue("Мария Ким"));
        const Answer link = call(*demo.api, "GET", QStringLiteral("/api/files/%1/link").arg(slot.value("fileId").toInteger()));
        QCOMPARE(link.body.toObject().value("mime"), QJsonValue("application/pdf"));
        QCOMPARE(send(*demo.api, "DELETE", QStringLiteral("/api/employees/5/docs/2")).status, 200);
        QVERIFY(employeeOf(*demo.api, 5).value("docs").toArray().at(2).toObject().value("fileId").isNull());
        // Dismissed: off the sign-in list, signed out.
        QCOMPARE(send(*demo.api, "PATCH", QStringLiteral("/api/employees/6"), {{"status", "ARCHIVED"}}).status, 200);
        QVERIFY(!signInList(*demo.api).contains(QStringLiteral("Дана Омарова")));
        QCOMPARE(employeeOf(*demo.api, 6).value("status"), QJsonValue("ARCHIVED"));
    }

    void aCashierWritesNothing()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        QCOMPARE(call(*demo.api, "POST", QStringLiteral("/api/employees"), {{"name", "Кто-то"}, {"role", "CASHIER"}}).status, 403);
        QCOMPARE(send(*demo.api, "PATCH", QStringLiteral("/api/employees/5"), {{"name", "Тимур"}}).status, 403);
        // The locked operator is listed but refused until the lock ends.
        const Answer locked = call(*demo.api, "POST", QStringLiteral("/api/auth/pin"),
                                   {{"club", "demo"}, {"employeeId", 11}, {"pin", "1234"}});
        QCOMPARE(locked.status, 423);
        QVERIFY(locked.message.startsWith(QStringLiteral("Вход закрыт до ")));
    }

    // A change of a role's rights names in the log the rights it gave and
    // took, as the matrix labels them, not only that the role changed.
    void auditNamesTheRightsChanged_data()
    {
        QTest::addColumn<QStringList>("give");
        QTest::addColumn<QStringList>("take");
        QTest::addColumn<QString>("text");
        QTest::newRow("taken") << QStringList{} << QStringList{"cash:open_shift", "cash:close_shift"}
                               << "Права роли «Кассир» изменены (убрано: «Открывать смену», «Закрывать смену») — Айдар Сеитов";
        QTest::newRow("given and taken") << QStringList{"security:view_logs"} << QStringList{"bar:sell_products"}
                                         << "Права роли «Кассир» изменены (добавлено: «%1»; убрано: «Продавать в баре») — Айдар Сеитов";
        QTest::newRow("the same list") << QStringList{} << QStringList{}
                                       << "Права роли «Кассир» изменены (без изменений) — Айдар Сеитов";
    }
    void auditNamesTheRightsChanged()
    {
        QFETCH(QStringList, give);
        QFETCH(QStringList, take);
        QFETCH(QString, text);
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        const QJsonObject roles = call(*demo.api, "GET", QStringLiteral("/api/roles")).body.toObject();
        QStringList list;
        for (const QJsonValue &r : roles.value("roles").toArray())
            if (r.toObject().value("role") == QJsonValue("CASHIER"))
                for (const QJsonValue &code : r.toObject().value("permissions").toArray())
                    list << code.toString();
        for (const QString &code : take)
            QVERIFY2(list.removeAll(code) == 1, qPrintable(code));
        for (const QString &code : give) {
            QVERIFY2(!list.contains(code), qPrintable(code));
            list << code;
            for (const QJsonValue &p : roles.value("permissions").toArray())
                if (p.toObject().value("code").toString() == code)
                    text = text.arg(p.toObject().value("label").toString());
        }
        QCOMPARE(send(*demo.api, "PUT", QStringLiteral("/api/roles/CASHIER"),
                      {{"permissions", QJsonArray::fromStringList(list)}}).status, 200);
        const QJsonObject top = call(*demo.api, "GET", QStringLiteral("/api/audit")).body.toArray().at(0).toObject();
        QCOMPARE(top.value("action"), QJsonValue("roles.update"));
        QCOMPARE(top.value("text").toString(), text);
    }

    // The director takes a right from a role: that role's next sign-in
    // lacks it, and the sign-in shows in the log.
    void directorTakesARight()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        StaffRoles roles;
        roles.resize(1200, 800);
        roles.show();
        RightSwitch *sw = nullptr;
        QTRY_VERIFY((sw = roles.switchOf(QStringLiteral("CASHIER"), QStringLiteral("bar:sell_products"))));
        QVERIFY(sw->on());
        sw->click();
        QTRY_COMPARE(toastText(roles), QStringLiteral("Права роли «Кассир» сохранены"));
        QTRY_VERIFY(roles.switchOf(QStringLiteral("CASHIER"), QStringLiteral("bar:sell_products"))
                    && !roles.switchOf(QStringLiteral("CASHIER"), QStringLiteral("bar:sell_products"))->on());
        // The matrix read again keeps its rows and heads on screen.
        RightSwitch *after = roles.switchOf(QStringLiteral("CASHIER"), QStringLiteral("bar:sell_products"));
        QTRY_VERIFY(after->isVisible());
        auto *scroll = roles.findChild<QScrollArea *>(QStringLiteral("rolesScroll"));
        QVERIFY2(scroll->height() > 10 * after->height(), qPrintable(QString::number(scroll->height())));
        QVERIFY(roles.findChild<QWidget *>(QStringLiteral("roleHead_CASHIER"))->isVisible());
        const QString directorToken = *demo.api->token();
        const Answer in = call(*demo.api, "POST", QStringLiteral("/api/auth/pin"),
                               {{"club", "demo"}, {"employeeId", 4}, {"pin", "4444"}});
        QCOMPARE(in.status, 200);
        demo.api->setToken(in.body.toObject().value("token").toString());
        const QJsonArray perms = call(*demo.api, "GET", QStringLiteral("/api/auth/me")).body.toObject().value("permissions").toArray();
        QVERIFY(!perms.contains(QJsonValue("bar:sell_products")));
        QVERIFY(perms.contains(QJsonValue("cash:open_shift")));
        // The cashier may not read the log; the director sees her sign-in on top.
        QCOMPARE(call(*demo.api, "GET", QStringLiteral("/api/audit")).status, 403);
        QCOMPARE(send(*demo.api, "PUT", QStringLiteral("/api/roles/CASHIER"), {{"permissions", QJsonArray{}}}).status, 403);
        demo.api->setToken(directorToken);
        const QJsonArray log = call(*demo.api, "GET", QStringLiteral("/api/audit")).body.toArray();
        QVERIFY(log.size() > 300);
        QCOMPARE(log.at(0).toObject().value("text"), QJsonValue("Вход по PIN — Алия Нурланова"));
        QCOMPARE(log.at(1).toObject().value("action"), QJsonValue("roles.update"));
    }

    // A manager changes the own password from the form and signs in with it.
    void managerChangesOwnPassword()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(2));
        SheetPage page;
        showChangePassword(&page.host);
        SheetForm *form = nullptr;
        QTRY_VERIFY((form = page.sheet<SheetForm>()));
        form->findChild<QLineEdit *>("pwdCurrent")->setText(QStringLiteral("wrong-one1"));
        form->findChild<QLineEdit *>("pwdNext")->setText(QStringLiteral("kim-2026-new"));
        form->findChild<QLineEdit *>("pwdRepeat")->setText(QStringLiteral("kim-2026-new"));
        form->submit();
        QTRY_COMPARE(form->error().value_or(QString()), QStringLiteral("Неверный текущий пароль"));
        form->findChild<QLineEdit *>("pwdCurrent")->setText(QStringLiteral("manager-demo"));
        form->submit();
        QTRY_VERIFY(page.noSheet());
        QCOMPARE(call(*demo.api, "POST", QStringLiteral("/api/auth/password"),
                      {{"club", "demo"}, {"login", "manager"}, {"password", "manager-demo"}}).status, 401);
        QCOMPARE(call(*demo.api, "POST", QStringLiteral("/api/auth/password"),
                      {{"club", "demo"}, {"login", "manager"}, {"password", "kim-2026-new"}}).status, 200);
    }

    // Who may do what, as the back end decides it whatever the app offers.
    void routeRights_data()
    {
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        const QJsonObject reason{{"reason", "не разобран угол"}};
        const QJsonObject devLogin{{"login", "dev.kairat"}, {"password", "kairat-pass-1"}};
        // Task 4 of the sample waits for a check.
        QTest::newRow("senior admin accepts a checked task") << qint64(3) << QByteArray("POST") << "/api/tasks/4/accept" << QJsonObject{} << 403;
        QTest::newRow("senior admin returns a checked task") << qint64(3) << QByteArray("POST") << "/api/tasks/4/return" << reason << 403;
        QTest::newRow("cashier accepts a checked task") << qint64(4) << QByteArray("POST") << "/api/tasks/4/accept" << QJsonObject{} << 403;
        QTest::newRow("manager accepts a checked task") << qint64(2) << QByteArray("POST") << "/api/tasks/4/accept" << QJsonObject{} << 200;
        QTest::newRow("owner returns a checked task") << qint64(1) << QByteArray("POST") << "/api/tasks/4/return" << reason << 200;
        QTest::newRow("manager changes a role's rights") << qint64(2) << QByteArray("PUT") << "/api/roles/CASHIER" << QJsonObject{{"permissions", QJsonArray{}}} << 403;
        QTest::newRow("cleaner reads the technical page") << qint64(7) << QByteArray("GET") << "/api/tech" << QJsonObject{} << 403;
        QTest::newRow("cleaner sets the developer's login") << qint64(7) << QByteArray("POST") << "/api/tech/dev" << devLogin << 403;
        QTest::newRow("developer login of the director") << qint64(1) << QByteArray("POST") << "/api/tech/dev"
                                                        << QJsonObject{{"login", "Owner"}, {"password", "long-enough-1"}} << 409;
        QTest::newRow("developer login of a cashier") << qint64(1) << QByteArray("POST") << "/api/tech/dev"
                                                      << QJsonObject{{"login", "cashier"}, {"password", "long-enough-1"}} << 409;
        QTest::newRow("developer login of nobody") << qint64(1) << QByteArray("POST") << "/api/tech/dev" << devLogin << 200;
        QTest::newRow("staff login of the developer") << qint64(1) << QByteArray("PUT") << "/api/employees/5/password"
                                                      << QJsonObject{{"login", "dev.support"}, {"password", "12345678"}} << 409;
    }
    void routeRights()
    {
        QFETCH(qint64, employee);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        DemoScope demo;
        actAs(demo, employee);
        const Answer a = send(*demo.api, method, path, body);
        QVERIFY2(a.status == status, qPrintable(QStringLiteral("%1: %2").arg(a.status).arg(a.message)));
    }

    // A suspended or dismissed person's open sign-in is refused at its next
    // request, and a return to work means signing in again. Her own PIN
    // then tells the suspended one why she may not enter.
    void aSuspendedTokenIsRefused_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("signIn"); // her own PIN meanwhile
        QTest::addColumn<QString>("code");
        QTest::newRow("suspended") << "SUSPENDED" << 403 << "SUSPENDED";
        QTest::newRow("dismissed") << "ARCHIVED" << 401 << "BAD_PIN";
    }
    void aSuspendedTokenIsRefused()
    {
        QFETCH(QString, status);
        QFETCH(int, signIn);
        QFETCH(QString, code);
        DemoScope demo;
        const QString cashier = demo.backend.signIn(4);
        const QString manager = demo.backend.signIn(2);
        demo.api->setToken(cashier);
        QCOMPARE(call(*demo.api, "GET", QStringLiteral("/api/auth/me")).status, 200);
        demo.api->setToken(manager);
        QCOMPARE(send(*demo.api, "PATCH", QStringLiteral("/api/employees/4"), {{"status", status}}).status, 200);
        demo.api->setToken(cashier);
        for (const QString &path : {QStringLiteral("/api/auth/me"), QStringLiteral("/api/shift/current"), QStringLiteral("/api/todo")})
            QCOMPARE(call(*demo.api, "GET", path).status, 401);
        QCOMPARE(call(*demo.api, "POST", QStringLiteral("/api/todo"), {{"kind", "task"}, {"id", "1"}, {"done", true}}).status, 401);
        const Answer own = call(*demo.api, "POST", QStringLiteral("/api/auth/pin"), {{"club", "demo"}, {"employeeId", 4}, {"pin", "4444"}});
        QCOMPARE(own.status, signIn);
        QCOMPARE(own.code, code);
        // A wrong PIN is only wrong, whoever's pad it is.
        QCOMPARE(call(*demo.api, "POST", QStringLiteral("/api/auth/pin"), {{"club", "demo"}, {"employeeId", 4}, {"pin", "9999"}}).status, 401);
        // Back at work: the old sign-in stays ended, a new one works.
        demo.api->setToken(manager);
        QCOMPARE(send(*demo.api, "PATCH", QStringLiteral("/api/employees/4"), {{"status", "ACTIVE"}}).status, 200);
        demo.api->setToken(cashier);
        QCOMPARE(call(*demo.api, "GET", QStringLiteral("/api/auth/me")).status, 401);
        QCOMPARE(call(*demo.api, "POST", QStringLiteral("/api/auth/pin"), {{"club", "demo"}, {"employeeId", 4}, {"pin", "4444"}}).status, 200);
    }

    // The running shift's money goes to whom a right opens it; the others
    // learn that a shift runs and who works it.
    void shiftMoneyByRole_data()
    {
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<bool>("money");
        QTest::newRow("owner") << qint64(1) << true;
        QTest::newRow("manager") << qint64(2) << true;
        QTest::newRow("senior admin") << qint64(3) << true;
        QTest::newRow("cashier") << qint64(4) << true;
        QTest::newRow("operator") << qint64(5) << true;
        QTest::newRow("bartender") << qint64(6) << false;
        QTest::newRow("cleaner") << qint64(7) << false;
    }
    void shiftMoneyByRole()
    {
        QFETCH(qint64, employee);
        QFETCH(bool, money);
        DemoScope demo;
        actAs(demo, employee);
        const QJsonObject st = call(*demo.api, "GET", QStringLiteral("/api/shift/current")).body.toObject();
        QVERIFY(st.value("shift").toObject().value("team").isObject());
        QCOMPARE(!st.value("summary").toObject().isEmpty(), money);
        QCOMPARE(st.value("shift").toObject().contains("openingCash"), money);
        QCOMPARE(!st.value("ops").toArray().isEmpty(), money);
        // So does the home page's day of money.
        QCOMPARE(call(*demo.api, "GET", QStringLiteral("/api/home")).status, money ? 200 : 403);
    }

    // Purchase prices: for who sets prices, receives stock or writes off
    // defects at the desk, not the bar.
    void purchasePricesByRight_data()
    {
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<bool>("cost");
        QTest::newRow("owner") << qint64(1) << true;
        QTest::newRow("manager") << qint64(2) << true;
        QTest::newRow("senior admin receives stock") << qint64(3) << true;
        QTest::newRow("cashier writes off defects") << qint64(4) << true;
        QTest::newRow("bartender") << qint64(6) << false;
        QTest::newRow("cleaner") << qint64(7) << false;
    }
    void purchasePricesByRight()
    {
        QFETCH(qint64, employee);
        QFETCH(bool, cost);
        DemoScope demo;
        actAs(demo, employee);
        const QJsonArray products = call(*demo.api, "GET", QStringLiteral("/api/products")).body.toObject().value("products").toArray();
        QVERIFY(!products.isEmpty());
        bool anyCost = false;
        for (const QJsonValue &v : products)
            anyCost = anyCost || v.toObject().contains("cost");
        QCOMPARE(anyCost, cost);
    }

    // A club signed up or connected from here is a club of its own: its
    // director is nobody this club's lists and pickers offer.
    void anotherClubsPeopleStayApart()
    {
        DemoScope demo;
        const Answer up = call(*demo.api, "POST", QStringLiteral("/api/auth/signup"),
                               {{"clubName", "Арена Cyber"}, {"ownerName", "Нурлан Беков"}, {"city", "Алматы"},
                                {"login", "nurlan"}, {"password", "arena-pass-1"}, {"pin", "7777"}, {"phone", "+7 701 777 77 77"}});
        QCOMPARE(up.status, 200);
        const QString code = up.body.toObject().value("club").toObject().value("code").toString();
        // A login of either club is taken for both.
        QCOMPARE(call(*demo.api, "POST", QStringLiteral("/api/auth/signup"),
                      {{"clubName", "Ещё клуб"}, {"ownerName", "Кто-то"}, {"login", "owner"}, {"password", "arena-pass-1"}, {"pin", "1234"}}).code,
                 QStringLiteral("LOGIN_TAKEN"));

        actAs(demo, 1);
        const QString stranger = QStringLiteral("Нурлан Беков");
        QVERIFY(!namesIn(call(*demo.api, "GET", QStringLiteral("/api/employees")).body.toArray()).contains(stranger));
        QVERIFY(!namesIn(call(*demo.api, "GET", QStringLiteral("/api/advances")).body.toObject().value("staff").toArray()).contains(stranger));
        QVERIFY(!namesIn(call(*demo.api, "GET", QStringLiteral("/api/wages")).body.toObject().value("staff").toArray()).contains(stranger));
        QVERIFY(!namesIn(call(*demo.api, "GET", QStringLiteral("/api/hoz")).body.toObject().value("staff").toArray()).contains(stranger));
        QVERIFY(!signInList(*demo.api).contains(stranger));
        QVERIFY(namesIn(call(*demo.api, "GET", QStringLiteral("/api/employees")).body.toArray()).contains(QStringLiteral("Алия Нурланова")));

        // He signs in to his own club, never to this one.
        QCOMPARE(call(*demo.api, "POST", QStringLiteral("/api/auth/password"),
                      {{"club", "demo"}, {"login", "nurlan"}, {"password", "arena-pass-1"}}).status, 401);
        const Answer in = call(*demo.api, "POST", QStringLiteral("/api/auth/password"),
                               {{"club", code}, {"login", "nurlan"}, {"password", "arena-pass-1"}});
        QCOMPARE(in.status, 200);
        demo.api->setToken(in.body.toObject().value("token").toString());
        QCOMPARE(call(*demo.api, "GET", QStringLiteral("/api/auth/me")).body.toObject().value("name"), QJsonValue(stranger));
    }

    // The developer's access is a way in of its own while it is on, with
    // the login and password the technical page set.
    void developerAccessSignsIn()
    {
        DemoScope demo;
        const auto signIn = [&](const char *login, const char *password) {
            return call(*demo.api, "POST", QStringLiteral("/api/auth/password"),
                        {{"club", "demo"}, {"login", login}, {"password", password}});
        };
        const Answer in = signIn("dev.support", "dev-support-demo");
        QCOMPARE(in.status, 200);
        const QString devToken = in.body.toObject().value("token").toString();
        demo.api->setToken(devToken);
        QCOMPARE(call(*demo.api, "GET", QStringLiteral("/api/auth/me")).body.toObject().value("role"), QJsonValue("DEVELOPER"));
        QCOMPARE(call(*demo.api, "GET", QStringLiteral("/api/tech")).status, 200);
        QCOMPARE(signIn("dev.support", "owner-demo").status, 401);

        // A new login replaces the old one.
        actAs(demo, 1);
        QCOMPARE(call(*demo.api, "POST", QStringLiteral("/api/tech/dev"), {{"login", " dev.kairat "}, {"password", "kairat-pass-1"}}).status, 200);
        QCOMPARE(signIn("dev.support", "dev-support-demo").status, 401);
        QCOMPARE(signIn("dev.kairat", "kairat-pass-1").status, 200);
        // Switched off: no way in, and the open sign-in ends.
        QCOMPARE(call(*demo.api, "POST", QStringLiteral("/api/tech/dev/toggle")).status, 200);
        QCOMPARE(signIn("dev.kairat", "kairat-pass-1").status, 401);
        demo.api->setToken(devToken);
        QCOMPARE(call(*demo.api, "GET", QStringLiteral("/api/auth/me")).status, 401);
    }
    // The tasks' badge counts the tasks waiting, as the tasks page lists them.
    void taskBadgeCountsWaitingTasks()
    {
        DemoScope demo;
        actAs(demo, 1);
        qint64 waiting = 0;
        for (const QJsonValue &v : call(*demo.api, "GET", QStringLiteral("/api/tasks")).body.toObject().value("tasks").toArray()) {
            const QString status = v.toObject().value("status").toString();
            waiting += status == QLatin1String("OPEN") || status == QLatin1String("CHECK");
        }
        QVERIFY(waiting > 0);
        QCOMPARE(call(*demo.api, "GET", QStringLiteral("/api/nav/counts")).body.toObject().value("tasks").toInteger(), waiting);
    }
    // The close's refusal tells the count the to-do shows as «не отмечено»,
    // and, when fewer hold the close, how many of them are required.
    void theCloseCountsWhatTheToDoShows()
    {
        DemoScope demo;
        actAs(demo, 4);
        const QJsonObject todo = call(*demo.api, "GET", QStringLiteral("/api/todo")).body.toObject();
        qint64 open = 0, required = 0;
        for (const QJsonValue &v : todo.value("items").toArray()) {
            const bool unmarked = v.toObject().value("state").toString() == QLatin1String("open");
            open += unmarked;
            required += unmarked && v.toObject().value("required").toBool();
        }
        QCOMPARE(todo.value("left").toInteger(), open);
        QVERIFY(required > 0);
        const double cash = call(*demo.api, "GET", QStringLiteral("/api/shift/current")).body.toObject()["summary"].toObject()["expectedCash"].toDouble();
        const Answer refused = call(*demo.api, "POST", QStringLiteral("/api/shift/close"), {{"countedCash", cash}});
        QCOMPARE(refused.status, 409);
        QString told = QStringLiteral("не отмечено: ") + QString::number(open);
        if (required < open)
            told += QStringLiteral(" (обязательных — ") + QString::number(required) + QLatin1Char(')');
        QVERIFY2(refused.message.endsWith(told), qPrintable(refused.message));
    }
    // Every wage line with a bonus reads the club's wage percent.
    void wageLinesReadThePercentSetting()
    {
        DemoScope demo;
        actAs(demo, 1);
        const double percent = call(*demo.api, "GET", QStringLiteral("/api/settings")).body.toObject().value("wagePercent").toDouble(-1);
        QVERIFY(percent > 0);
        const QJsonObject wages = call(*demo.api, "GET", QStringLiteral("/api/wages")).body.toObject();
        int lines = 0;
        for (const char *list : {"bills", "paid"})
            for (const QJsonValue &bill : wages.value(QLatin1String(list)).toArray())
                for (const QJsonValue &l : bill.toObject().value("list").toArray())
                    if (l.toObject().value("bonus").toInteger() > 0) {
                        ++lines;
                        QCOMPARE(l.toObject().value("percent").toDouble(), percent);
                    }
        QVERIFY(lines > 0);
    }
    // The technical journal: times fixed when written, and the sign-ins of
    // today the ones that happened.
    void techJournalKeepsItsTimes()
    {
        DemoScope demo;
        actAs(demo, 1);
        const auto log = [&] { return call(*demo.api, "GET", QStringLiteral("/api/tech")).body.toObject().value("log").toArray(); };
        const QJsonArray first = log();
        QVERIFY(first.size() > 10);
        const QDateTime hourAgo = QDateTime::currentDateTimeUtc().addSecs(-3600);
        for (const QJsonValue &v : first)
            QVERIFY2(v.toObject().value("type") != QJsonValue("login")
                         || QDateTime::fromString(v.toObject().value("at").toString(), Qt::ISODate) < hourAgo,
                     qPrintable(v.toObject().value("text").toString()));
        QCOMPARE(call(*demo.api, "POST", QStringLiteral("/api/auth/pin"), {{"club", "demo"}, {"employeeId", 4}, {"pin", "4444"}}).status, 200);
        const QJsonArray second = log();
        QCOMPARE(second.at(0).toObject().value("text"), QJsonValue(QStringLiteral("Вход по PIN — Алия Нурланова")));
        QCOMPARE(second.at(1).toObject().value("at"), first.at(0).toObject().value("at"));
        QCOMPARE(second.last().toObject().value("at"), first.last().toObject().value("at"));
    }
    // The staff log names what changed in a profile, and its times hold
    // from one reading to the next.
    void auditSaysWhatChanged()
    {
        DemoScope demo;
        actAs(demo, 1);
        const QJsonArray before = call(*demo.api, "GET", QStringLiteral("/api/audit")).body.toArray();
        QCOMPARE(send(*demo.api, "PATCH", QStringLiteral("/api/employees/5"),
                      {{"name", "Тимур Жаксылыков"}, {"phone", "+7 747 500 55 56"}, {"role", "CASHIER"}}).status, 200);
        const QJsonArray after = call(*demo.api, "GET", QStringLiteral("/api/audit")).body.toArray();
        QCOMPARE(after.at(0).toObject().value("text"),
                 QJsonValue(QStringLiteral("Изменён профиль: Тимур Жаксылыков (телефон, роль) — Айдар Сеитов")));
        QCOMPARE(after.at(1).toObject().value("at"), before.at(0).toObject().value("at"));
        // The sample's older changes name what changed as well.
        static const QRegularExpression named(QStringLiteral("^[^:]+: .+ \\([^)]+\\) — .+$"));
        int changes = 0;
        for (const QJsonValue &v : after) {
            if (v.toObject().value("action").toString() != QLatin1String("staff.update"))
                continue;
            ++changes;
            QVERIFY2(named.match(v.toObject().value("text").toString()).hasMatch(),
                     qPrintable(v.toObject().value("text").toString()));
        }
        QVERIFY(changes > 5);
        // A phone the one rule refuses is refused by the back end too.
        QCOMPARE(send(*demo.api, "PATCH", QStringLiteral("/api/employees/5"), {{"phone", "abc"}}).status, 400);
        QCOMPARE(send(*demo.api, "PATCH", QStringLiteral("/api/employees/5"), {{"phone", "12345678901234567890"}}).status, 400);
    }
    // A change of status is named as what happened to the person, never as
    // a bare «(статус)».
    void auditNamesAStatusChange_data()
    {
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<QJsonObject>("patch");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("text");
        QTest::newRow("suspended") << qint64(4) << QJsonObject{{"status", "SUSPENDED"}} << "staff.suspend"
                                   << "Вход приостановлен: Алия Нурланова — Айдар Сеитов";
        QTest::newRow("suspended, a phone too")
            << qint64(4) << QJsonObject{{"status", "SUSPENDED"}, {"phone", "+7 707 400 44 45"}} << "staff.suspend"
            << "Вход приостановлен: Алия Нурланова (телефон) — Айдар Сеитов";
        QTest::newRow("dismissed") << qint64(4) << QJsonObject{{"status", "ARCHIVED"}} << "staff.dismiss"
                                   << "Увольнение: Алия Нурланова — Айдар Сеитов";
        QTest::newRow("back from a suspension") << qint64(9) << QJsonObject{{"status", "ACTIVE"}} << "staff.restore"
                                                << "Вход возобновлён: Камила Сагинтаева — Айдар Сеитов";
        QTest::newRow("back from a dismissal") << qint64(8) << QJsonObject{{"status", "ACTIVE"}} << "staff.restore"
                                               << "Возвращение на работу: Руслан Ахметов — Айдар Сеитов";
        QTest::newRow("the same status again") << qint64(4) << QJsonObject{{"status", "ACTIVE"}, {"phone", "+7 707 400 44 45"}}
                                               << "staff.update" << "Изменён профиль: Алия Нурланова (телефон) — Айдар Сеитов";
    }
    void auditNamesAStatusChange()
    {
        QFETCH(qint64, employee);
        QFETCH(QJsonObject, patch);
        QFETCH(QString, action);
        QFETCH(QString, text);
        DemoScope demo;
        actAs(demo, 1);
        QCOMPARE(send(*demo.api, "PATCH", QStringLiteral("/api/employees/%1").arg(employee), patch).status, 200);
        const QJsonArray log = call(*demo.api, "GET", QStringLiteral("/api/audit")).body.toArray();
        QCOMPARE(log.at(0).toObject().value("action").toString(), action);
        QCOMPARE(log.at(0).toObject().value("text").toString(), text);
        for (const QJsonValue &v : log)
            QVERIFY2(!v.toObject().value("text").toString().contains(QStringLiteral("статус")),
                     qPrintable(v.toObject().value("text").toString()));
    }

    // On a low window the status chips add a note under them; the save
    // stays wholly in sight (the fields scroll, the button does not).
    void saveStaysInSightOnALowWindow_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("narrow and low") << QSize(420, 520);
        QTest::newRow("wide and low") << QSize(1280, 480);
    }
    void saveStaysInSightOnALowWindow()
    {
        QFETCH(QSize, window);
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        StaffScreen screen;
        screen.resize(window);
        screen.show();
        const QString row = window.width() < 800 ? QStringLiteral("staffCard_4") : QStringLiteral("staffRow_4");
        QTRY_VERIFY(screen.findChild<QAbstractButton *>(row));
        screen.findChild<QAbstractButton *>(row)->click();
        EmployeeSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = openSheetOver<EmployeeSheet>(&screen)));
        // The part of a widget its ancestors up to the window let be seen.
        auto seen = [&screen](QWidget *w) {
            QRect r(w->mapTo(&screen, QPoint(0, 0)), w->size());
            for (QWidget *p = w->parentWidget(); p && p != &screen; p = p->parentWidget())
                r &= QRect(p->mapTo(&screen, QPoint(0, 0)), p->size());
            return r & screen.rect();
        };
        QPushButton *save = sheet->submitButton();
        auto whole = [&] { return save->isVisible() && seen(save) == QRect(save->mapTo(&screen, QPoint(0, 0)), save->size()); };
        QTRY_VERIFY(whole());
        sheet->findChild<PickChips *>("employeeStatus")->chip(QStringLiteral("ARCHIVED"))->click();
        auto *note = sheet->findChild<QLabel *>("employeeArchiveNote");
        QTRY_VERIFY(note->isVisible());
        QTRY_VERIFY2(whole(), qPrintable(QStringLiteral("save at %1,%2 %3x%4, seen %5x%6")
                                             .arg(save->mapTo(&screen, QPoint(0, 0)).x())
                                             .arg(save->mapTo(&screen, QPoint(0, 0)).y())
                                             .arg(save->width()).arg(save->height())
                                             .arg(seen(save).width()).arg(seen(save).height())));
        // The sheet is lower than its fields: they scroll to the note.
        auto *scroll = sheet->findChild<QScrollArea *>();
        QVERIFY(scroll && scroll->verticalScrollBar()->maximum() > 0);
        scroll->ensureWidgetVisible(note);
        QTRY_VERIFY(!seen(note).isEmpty());
        QVERIFY(whole());
    }

    // A photo taken in the profile is the person's face everywhere: the
    // staff list, the sign-in list and the PIN pad (before anyone signs in),
    // and the top bar of that person's own session; one's own new photo
    // reaches the top bar without signing in again.
    void anUploadedPhotoShowsEverywhere()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("photo.png"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(pngBytes());
        f.close();
        Pickers::setAskFile([file](QWidget *, const QString &, const QString &) { return std::optional<QString>(file); });
        {
            StaffScreen screen;
            screen.resize(1280, 800);
            screen.show();
            QTRY_VERIFY(screen.findChild<StaffTableRow *>("staffRow_5"));
            auto avatarOf = [&screen](qint64 id) { return screen.findChild<Avatar *>(QStringLiteral("staffAvatar_%1").arg(id)); };
            // Тимур has no photo yet: his initial; the director's sample photo shows.
            QTRY_VERIFY(avatarOf(1)->showsPhoto());
            QVERIFY(!avatarOf(5)->showsPhoto());
            QCOMPARE(avatarOf(5)->shown(), QStringLiteral("Т"));
            screen.findChild<StaffTableRow *>("staffRow_5")->click();
            EmployeeSheet *sheet = nullptr;
            QTRY_VERIFY((sheet = openSheetOver<EmployeeSheet>(&screen)));
            sheet->findChild<Btn *>("employeePhoto")->click();
            QTRY_COMPARE(sheet->findChild<Btn *>("employeePhoto")->text(), QStringLiteral("Фото выбрано — сохранится"));
            sheet->submit();
            QTRY_VERIFY(noSheetOver(&screen));
            QTRY_VERIFY(avatarOf(5) && avatarOf(5)->showsPhoto());
            QVERIFY(!avatarOf(7)->showsPhoto()); // the others keep their initials
        }
        // The director's own new photo: the session's person follows at once.
        const std::optional<qint64> before = sessionController().session().me->photoId;
        QVERIFY(before);
        EmployeeDraft own;
        own.record = finish(EmployeeWrite::findEmployee(1));
        QVERIFY(own.record);
        own.canFlags = false;
        own.name = own.record->name;
        own.phone = own.record->phone;
        own.phone2 = own.record->phone2;
        own.role = own.record->role;
        own.status = own.record->status;
        own.photo = QString::fromLatin1(pngBytes().toBase64());
        own.clientId = newClientId();
        finish(EmployeeWrite::save(own, {}));
        QVERIFY(sessionController().session().me->photoId);
        QVERIFY(sessionController().session().me->photoId != before);
        Pickers::setAskFile({});

        // Signed out, the sign-in list and the PIN pad show Тимур's photo.
        finish(sessionController().logout());
        TilloraApp app;
        app.resize(1280, 800);
        app.show();
        QTRY_VERIFY(qobject_cast<LoginScreen *>(app.root()->page()));
        auto *login = qobject_cast<LoginScreen *>(app.root()->page());
        QTRY_VERIFY(login->staffLoaded());
        auto *tile = login->findChild<Avatar *>(QStringLiteral("staffAvatar_5"));
        QVERIFY(tile);
        QTRY_VERIFY(tile->showsPhoto());
        QVERIFY(!login->findChild<Avatar *>(QStringLiteral("staffAvatar_7"))->showsPhoto());
        QTest::mouseClick(login->findChild<QWidget *>(QStringLiteral("staff_5")), Qt::LeftButton);
        QTRY_VERIFY(login->findChild<Avatar *>(QStringLiteral("pinAvatar")));
        QTRY_VERIFY(login->findChild<Avatar *>(QStringLiteral("pinAvatar"))->showsPhoto());
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(login->findChild<QWidget *>(QStringLiteral("pinKey_5")), Qt::LeftButton);
        QTRY_VERIFY(app.root()->kind() == Root::Kind::Home);
        // His own session's top bar shows his face.
        Avatar *bar = nullptr;
        QTRY_VERIFY((bar = app.findChild<Avatar *>(QStringLiteral("accountAvatar"))));
        QCOMPARE(bar->accessibleName(), QStringLiteral("Тимур Жаксылыков"));
        QTRY_VERIFY(bar->showsPhoto());
    }

    // Two sign-ins on one club at once: this app's window and the director
    // at another computer (a client of its own). What the director does to
    // the window's person reaches the window at its next step: a suspended
    // or dismissed person's sign-in ends and the figures go; a right taken
    // away leaves the sections; the director's "sign out everywhere" ends
    // his other sign-in.
    void twoSignInsOnOneClub_data()
    {
        QTest::addColumn<qint64>("window");
        QTest::addColumn<QString>("act");
        QTest::addColumn<QString>("next"); // "section" or "refused read"
        QTest::newRow("cashier suspended") << qint64(4) << "SUSPENDED" << "section";
        QTest::newRow("bartender dismissed") << qint64(6) << "ARCHIVED" << "section";
        QTest::newRow("cashier suspended, her next read") << qint64(4) << "SUSPENDED" << "refused read";
        QTest::newRow("director signs out everywhere") << qint64(1) << "logout-all" << "section";
        QTest::newRow("manager loses staff") << qint64(2) << "rights" << "section";
        QTest::newRow("manager loses staff, refused read") << qint64(2) << "rights" << "refused read";
    }
    void twoSignInsOnOneClub()
    {
        QFETCH(qint64, window);
        QFETCH(QString, act);
        QFETCH(QString, next);
        DemoScope demo;
        demo.onDevice(window);
        TilloraApp app;
        app.resize(1280, 720);
        app.show();
        QTRY_VERIFY(app.root()->kind() == Root::Kind::Home);
        HomeShell *shell = nullptr;
        QTRY_VERIFY((shell = app.findChild<HomeShell *>()) && shell->page());
        const auto offered = [&shell](const QString &key) {
            const QList<Section> visible = shell->visible();
            return std::any_of(visible.begin(), visible.end(), [&key](const Section &s) { return s.key == key; });
        };
        QCOMPARE(offered(QStringLiteral("staff")), window == 1 || window == 2);

        Api director(demo.backend.base());
        director.setToken(demo.backend.signIn(1));
        if (act == QLatin1String("logout-all")) {
            QCOMPARE(call(director, "POST", QStringLiteral("/api/auth/logout-all")).status, 200);
        } else if (act == QLatin1String("rights")) {
            QJsonArray kept;
            const QJsonArray roles = call(director, "GET", QStringLiteral("/api/roles")).body.toObject().value("roles").toArray();
            for (const QJsonValue &v : roles)
                if (v.toObject().value("role").toString() == QLatin1String("MANAGER"))
                    for (const QJsonValue &key : v.toObject().value("permissions").toArray())
                        if (key.toString() != QLatin1String("staff:manage_employees")
                            && key.toString() != QLatin1String("security:view_logs"))
                            kept.append(key);
            QVERIFY(kept.size() > 5);
            QCOMPARE(send(director, "PUT", QStringLiteral("/api/roles/MANAGER"), {{"permissions", kept}}).status, 200);
        } else {
            QCOMPARE(send(director, "PATCH", QStringLiteral("/api/employees/%1").arg(window), {{"status", act}}).status, 200);
        }
        // The window's next step: another section, or a read the server refuses.
        if (next == QLatin1String("section"))
            shell->go(shell->shown() == QLatin1String("tasks") ? QStringLiteral("home") : QStringLiteral("tasks"));
        else
            call(*demo.api, "GET", act == QLatin1String("rights") ? QStringLiteral("/api/audit") : QStringLiteral("/api/shift/current"));
        if (act == QLatin1String("rights")) {
            QTRY_VERIFY(!offered(QStringLiteral("staff")));
            QVERIFY(offered(QStringLiteral("tasks")));
            QVERIFY(!sessionEnd().ended());
            QVERIFY(shell->page());
        } else {
            // Only the way back in stays: no page, no figure.
            QTRY_VERIFY(sessionEnd().ended());
            QTRY_VERIFY(!shell->page());
            for (const QLabel *label : app.findChildren<QLabel *>())
                QVERIFY2(!label->isVisible() || !label->text().contains(QChar(0x20B8)), qPrintable(label->text()));
        }
        // The director's own client keeps working unless he left everywhere.
        QCOMPARE(call(director, "GET", QStringLiteral("/api/auth/me")).status, act == QLatin1String("logout-all") ? 401 : 200);
    }
    // The sample writes times relative to the start ("now-43200m"); every
    // answer a director can read carries them as real times, both on a day
    // begun with the sample shift and on one begun without it. Every page
    // shows what these answers carry, so none shows a stored relative time,
    // not even inside a longer text.
    void noAnswerHoldsARelativeTime_data()
    {
        QTest::addColumn<bool>("withoutShift");
        QTest::newRow("sample shift open") << false;
        QTest::newRow("day without a shift") << true;
    }
    void noAnswerHoldsARelativeTime()
    {
        QFETCH(bool, withoutShift);
        DemoScope demo;
        if (withoutShift)
            demo.backend.startWithoutShift();
        actAs(demo, 1);
        static const QRegularExpression relative(QStringLiteral("^now[-+]|\\bnow[-+]\\d+m"));
        QStringList found;
        std::function<void(const QString &, const QJsonValue &)> scan = [&](const QString &where, const QJsonValue &v) {
            if (v.isString() && relative.match(v.toString()).hasMatch())
                found << where + QStringLiteral(" = ") + v.toString();
            if (const QJsonObject o = v.toObject(); v.isObject())
                for (auto it = o.begin(); it != o.end(); ++it)
                    scan(where + QLatin1Char('.') + it.key(), it.value());
            if (const QJsonArray a = v.toArray(); v.isArray())
                for (qsizetype i = 0; i < a.size(); ++i)
                    scan(where + QStringLiteral("[%1]").arg(i), a.at(i));
        };
        // A path's parameters take a value of the sample; files and
        // pictures answer no JSON and are left out.
        static const QList<QPair<QString, QString>> params{
            {QStringLiteral(":code"), QStringLiteral("demo")}, {QStringLiteral(":index"), QStringLiteral("0")},
            {QStringLiteral(":id"), QStringLiteral("1")}};
        int read = 0;
        for (QString path : demo.backend.patterns("GET")) {
            if (!path.startsWith(QStringLiteral("/api/")) || path.contains(QStringLiteral("/photo"))
                || path.contains(QStringLiteral("/download")) || path.contains(QStringLiteral("/raw")))
                continue;
            for (const auto &[name, value] : params)
                path.replace(name, value);
            Answer a;
            try {
                a = call(*demo.api, "GET", path);
            } catch (...) {
                QFAIL(qPrintable(path + QStringLiteral(": no JSON answer")));
            }
            if (a.status == 200)
                ++read;
            scan(path, a.body);
        }
        QVERIFY2(read > 50, qPrintable(QString::number(read)));
        // The technical page's data browser, one table at a time.
        const QJsonArray keys = call(*demo.api, "GET", QStringLiteral("/api/tech/data")).body.toObject().value("keys").toArray();
        QVERIFY(keys.size() >= 5);
        for (const QJsonValue &k : keys) {
            const QString path = QStringLiteral("/api/tech/data?key=") + k.toObject().value("key").toString();
            scan(path, call(*demo.api, "GET", path).body);
        }
        // What the back end keeps holds real times too, so a write that
        // copies a record and answers it later (a lost thing returned, a
        // person's documents) carries none either.
        scan(QStringLiteral("store"), demo.backend.state());
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("\n"))));
    }
    // After a switch the matrix read again stays as it stood: every role's
    // head keeps the height its wrapped name needs, and the table keeps its
    // place sideways, so the switch is still read against its role.
    void matrixStandsStillAfterASwitch_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("scrolled");
        QTest::newRow("wide") << 1200 << false;
        QTest::newRow("narrow, scrolled sideways") << 420 << true;
    }
    void matrixStandsStillAfterASwitch()
    {
        QFETCH(int, width);
        QFETCH(bool, scrolled);
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        StaffRoles roles;
        roles.resize(width, 800);
        roles.show();
        QTRY_VERIFY(roles.switchOf(QStringLiteral("CASHIER"), QStringLiteral("bar:sell_products")));
        auto *scroll = roles.findChild<QScrollArea *>(QStringLiteral("rolesScroll"));
        QScrollBar *bar = scroll->horizontalScrollBar();
        if (scrolled) {
            QTRY_VERIFY(bar->maximum() > 0);
            bar->setValue(bar->maximum() / 2);
        }
        const auto heads = [&] {
            QList<QLabel *> out;
            for (QLabel *label : roles.findChildren<QLabel *>())
                if (label->objectName().startsWith(QStringLiteral("roleHead_")) && label->isVisible())
                    out << label;
            return out;
        };
        // Each head as tall as its name takes at its width, and the matrix
        // whole inside its scroll area.
        const auto cut = [&] {
            QStringList out;
            for (QLabel *head : heads())
                if (head->height() < head->heightForWidth(head->width()))
                    out << QStringLiteral("%1 %2 < %3").arg(head->objectName()).arg(head->height()).arg(head->heightForWidth(head->width()));
            if (QWidget *matrix = scroll->widget(); matrix->height() > scroll->viewport()->height())
                out << QStringLiteral("matrix %1 in %2").arg(matrix->height()).arg(scroll->viewport()->height());
            return out;
        };
        QTRY_VERIFY2(cut().isEmpty(), qPrintable(cut().join(QStringLiteral("; "))));
        QTRY_VERIFY(!heads().isEmpty());
        const int headHeight = heads().first()->height();
        const int sideways = bar->value();
        RightSwitch *sw = roles.switchOf(QStringLiteral("CASHIER"), QStringLiteral("bar:sell_products"));
        const QPoint where = sw->mapTo(&roles, QPoint(0, 0));
        // The cells the eye rests on are the same widgets after the re-read,
        // updated in place, not a matrix made anew where the old one stood.
        const QPointer<RightSwitch> sameSwitch(sw);
        const QPointer<QLabel> sameHead(heads().first());
        const QPointer<QWidget> sameMatrix(scroll->widget());
        sw->click();
        QTRY_COMPARE(toastText(roles), QStringLiteral("Права роли «Кассир» сохранены"));
        QTRY_VERIFY(roles.switchOf(QStringLiteral("CASHIER"), QStringLiteral("bar:sell_products"))
                    && !roles.switchOf(QStringLiteral("CASHIER"), QStringLiteral("bar:sell_products"))->on()
                    && roles.pending().isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY2(cut().isEmpty(), qPrintable(cut().join(QStringLiteral("; "))));
        QCOMPARE(heads().first()->height(), headHeight);
        QCOMPARE(bar->value(), sideways);
        RightSwitch *after = roles.switchOf(QStringLiteral("CASHIER"), QStringLiteral("bar:sell_products"));
        QTRY_VERIFY(after->isVisible());
        QCOMPARE(after->mapTo(&roles, QPoint(0, 0)), where);
        QVERIFY(sameSwitch && after == sameSwitch.data());
        QVERIFY(sameHead && heads().contains(sameHead.data()));
        QVERIFY(sameMatrix && scroll->widget() == sameMatrix.data());
    }

    // Scrolled sideways on a narrow window, the matrix keeps every row's name.
    void rowNamesStayWhenScrolledSideways()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(1));
        StaffRoles roles;
        roles.resize(420, 800);
        roles.show();
        QTRY_VERIFY(roles.switchOf(QStringLiteral("CASHIER"), QStringLiteral("bar:sell_products")));
        auto *frozen = roles.findChild<FrozenNames *>(QStringLiteral("rolesFrozenNames"));
        QVERIFY(frozen);
        QVERIFY(frozen->names().isEmpty()); // not scrolled: the cells show
        QScrollBar *bar = roles.findChild<QScrollArea *>(QStringLiteral("rolesScroll"))->horizontalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QTRY_VERIFY(frozen->isVisible());
        const QStringList names = frozen->names();
        QVERIFY(names.contains(QStringLiteral("Право")));
        auto *sell = roles.findChild<QLabel *>(QStringLiteral("right_bar:sell_products"));
        QVERIFY(sell && names.contains(sell->text()));
        bar->setValue(0);
        QTRY_VERIFY(!frozen->isVisible());
    }
};

QTEST_MAIN(TestStaffDemo)
#include "tst_staff_demo.moc"
