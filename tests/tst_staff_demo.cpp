// The staff page over the demo club: the director adds an employee with a
// photo and a PIN from the page, and that person signs in with it; the
// director takes a right from a role, which that role's next sign-in
// lacks, and the sign-in shows in the log; a manager changes the own
// password and signs in with it; the
// back end refuses the director's way in to a manager and every staff
// write to a cashier, takes a document and serves it back, and keeps the
// sign-in list to those who may sign in.

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

#include "core/session.h"
#include "screens/frame/change_password.h"
#include "screens/staff/employee_sheet.h"
#include "screens/staff/staff_roles.h"
#include "screens/staff/staff_people.h"
#include "screens/staff/staff_screen.h"
#include "support/demo_call.h"
#include "support/demo_scope.h"
#include "support/sheet_page.h"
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
        QTRY_VERIFY(roles.switchOf(QStringLiteral("CASHIER"), QStringLiteral("bar:sell_products"))
                    && !roles.switchOf(QStringLiteral("CASHIER"), QStringLiteral("bar:sell_products"))->on());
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
};

QTEST_MAIN(TestStaffDemo)
#include "tst_staff_demo.moc"
