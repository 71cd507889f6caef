// Opening a bill: the rules in their order, the request as sent, the prefill,
// the red-zone warning where only the newest answer lands, the duplicate
// dialog's resend with the same key, and the sample back end booking a
// repeated key once.

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "core/data/bills.h"
#include "core/settings.h"
#include "screens/bills/new_tab_form.h"
#include "support/demo_scope.h"
#include "support/test_scope.h"
#include "widgets/btn.h"
#include "widgets/confirm_dialog.h"
#include "widgets/form_fields.h"
#include "widgets/sheet.h"

// Follows a new bill from the typed draft to the booked record. The plain functions come first:
// newTabCheck names the first rule a draft breaks, and newTabBody turns the draft into the
// request. The form tests then open a NewTabForm in a sheet, mostly type into it key by key, and
// read the requests that reached the fake back end in TestScope, whose answers have to be set
// before the form asks. The last test talks to the sample back end through DemoScope, where each
// booking builds on the ones before, so its steps cannot be reordered.
Q_DECLARE_METATYPE(NewTabDraft)

namespace {

// The bill that occupies PC 3 in these tests. Its pcId is text, while the request sends the PC as
// a number.
Tab busyBill()
{
    Tab t;
    t.id = QStringLiteral("77");
    t.guest = QStringLiteral("Мирас");
    t.pcId = QStringLiteral("3");
    return t;
}

// A draft that passes all the rules, so a row can spoil one thing and be sure which rule answers.
// The phone has the eleven digits required, and a deposit gets an amount of 5000.
NewTabDraft ready(bool deposit = false)
{
    NewTabDraft d;
    d.deposit = deposit;
    d.guest = QStringLiteral("Арман");
    d.phone = QStringLiteral("+7 701 555 12 34");
    if (deposit)
        d.amount = QStringLiteral("5000");
    return d;
}

// A form over a shown window; the caller owns neither (the sheet does).
struct Opened {
    // Shown before the sheet opens, because isVisible() is true for a child only while its parents
    // are shown, and the tests ask it often.
    QWidget host;
    // QPointer turns null when the form is deleted, so a test can ask whether the form is still
    // there.
    QPointer<NewTabForm> form;
    explicit Opened(NewTabForm::Options options, QSize size = {1000, 800})
    {
        host.resize(size);
        host.show();
        form = new NewTabForm(std::move(options));
        openSheet(&host, form);
    }
    // Searches by object name and gives null when there is no such widget. The tests use that to
    // prove a chip or a kind is not offered.
    template <class T>
    T *find(const QString &key) const { return form->findChild<T *>(key); }
    void type(const QString &key, const QString &text)
    {
        // The field is not cleared first; text goes in at the cursor. A new form's phone field
        // already holds "+7 ", so typing 7015551234 gives "+7 7015551234".
        auto *field = find<QLineEdit>(key);
        field->setFocus();
        // Key by key, with the text each key types (Cyrillic included).
        for (const QChar c : text) {
            QTest::sendKeyEvent(QTest::Press, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
};

QJsonObject matchOf(const QString &guest, qint64 left)
{
    // The time is in UTC. The warning shows 14:30 as 19:30, five hours ahead.
    return QJsonObject{{"found", QJsonArray{QJsonObject{{"guest", guest}, {"phone", QJsonValue::Null}, {"left", left},
                                                        {"at", "2026-12-10T14:30:00Z"}}}}};
}

QList<FakeBackend::Request> posts(const TestScope &t)
{
    QList<FakeBackend::Request> out;
    for (const auto &r : t.backend.requests)
        if (r.method == "POST" && r.path == "/api/tabs")
            out << r;
    return out;
}

int redChecks(const TestScope &t)
{
    int n = 0;
    for (const auto &r : t.backend.requests)
        n += r.path.startsWith(QStringLiteral("/api/redzone/match?"));
    return n;
}

} // namespace

class TestNewTab : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rules_data()
    {
        QTest::addColumn<NewTabDraft>("draft");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("field");
        const QString none;
        NewTabDraft d = ready();
        QTest::newRow("ready") << d << none << "";
        d.guest = QStringLiteral("  А  ");
        QTest::newRow("1: one letter") << d << "Введите имя клиента" << "guest";
        d = ready();
        d.guest = QStringLiteral("А  Б");
        QTest::newRow("1: two words pass") << d << none << "";
        d = ready();
        d.phone = QStringLiteral("+7 701 555 12 3");
        QTest::newRow("2: ten digits") << d << "Введите телефон гостя: +7 XXX XXX XX XX — без телефона счёт не открыть" << "phone";
        // Name and phone are both wrong now, and the name is the one reported: the check stops at
        // the first broken rule.
        d.guest = QString();
        QTest::newRow("name before phone") << d << "Введите имя клиента" << "guest";
        d = ready();
        // PC numbers run from 1 to 999. 0 and 1000 are the nearest values outside, and 999 passes
        // even with blanks around it.
        d.pc = QStringLiteral("0");
        QTest::newRow("3: PC 0") << d << "Номер ПК — число (или оставьте пустым)" << "pc";
        d.pc = QStringLiteral("1000");
        QTest::newRow("3: PC 1000") << d << "Номер ПК — число (или оставьте пустым)" << "pc";
        d.pc = QStringLiteral(" 999 ");
        QTest::newRow("3: PC 999") << d << none << "";
        d = ready();
        // The draft carries the bill found on that PC in busy. Setting freeOld lifts the refusal
        // although busy stays set.
        d.pc = QStringLiteral("3");
        d.busy = busyBill();
        QTest::newRow("4: PC busy") << d
                                    << "На ПК 3 открыт счёт Мирас — отметьте, что гость отошёл, или укажите другой ПК" << "freeOld";
        d.freeOld = true;
        QTest::newRow("4: busy PC freed") << d << none << "";
        d = ready(true);
        d.amount = QString();
        QTest::newRow("5: no deposit") << d << "Укажите сумму депозита" << "amount";
        d.kind = QStringLiteral("white");
        QTest::newRow("5: no treat") << d << "Укажите, на сколько угощаем" << "amount";
        // 9999 is one under the least and is refused as a deposit. As a white treat the same
        // amount passes, but it needs a reason, or rule 8 would answer.
        d = ready(true);
        d.depositMin = 10000;
        d.amount = QStringLiteral("9999");
        QTest::newRow("6: under the least") << d << "Депозит — от ₸ 10 000" << "amount";
        d.kind = QStringLiteral("white");
        d.reason = QStringLiteral("день рождения");
        QTest::newRow("6: a treat has no bounds") << d << none << "";
        d = ready(true);
        d.depositMax = 50000;
        d.amount = QStringLiteral("50001");
        QTest::newRow("7: over the most") << d << "Депозит — не больше ₸ 50 000" << "amount";
        d.amount = QStringLiteral("50000");
        QTest::newRow("7: the most itself") << d << none << "";
        // The reason needs three characters after trimming. " др " leaves two, while the blank
        // inside "д р" counts and makes three.
        d = ready(true);
        d.kind = QStringLiteral("white");
        d.reason = QStringLiteral(" др ");
        QTest::newRow("8: two letters") << d << "Напишите, за что угощаем" << "reason";
        d.reason = QStringLiteral("д р");
        QTest::newRow("8: two letters and a blank") << d << none << "";
        // Rules 5 to 8 concern money and do not apply without a deposit, even when the kind is
        // left on white with neither amount nor reason.
        d = ready();
        d.amount = QString();
        d.kind = QStringLiteral("white");
        QTest::newRow("a plain bill has no amount") << d << none << "";
    }
    void rules()
    {
        QFETCH(NewTabDraft, draft);
        const std::optional<Refusal> refused = newTabCheck(draft);
        // A draft that passes gives null strings, and these compare equal to the empty texts in
        // the rows.
        QTEST(refused ? refused->text : QString(), "refusal");
        QTEST(refused ? refused->field : QString(), "field");
    }

    void body()
    {
        // Amount, kind and reason are filled in while deposit is off, and none of them may reach
        // the request. Blanks and tabs inside the name shrink to one space, which gives "Арман Б".
        NewTabDraft d = ready();
        d.guest = QStringLiteral("  Арман \t Б ");
        d.amount = QStringLiteral("5000");
        d.kind = QStringLiteral("white");
        d.reason = QStringLiteral("др");
        d.pc = QStringLiteral("  ");
        // A plain bill: no money keys, no PC, the phone as typed.
        d.clientId = QStringLiteral("k1");
        // Whole objects are compared, so a key too many fails just like a missing one.
        QCOMPARE(newTabBody(d, false),
                 (QJsonObject{{"clientId", "k1"}, {"guest", "Арман Б"}, {"phone", "+7 701 555 12 34"}}));
        d = ready(true);
        // "03" goes out as the number 3. The method travels inside the deposit object, and dupOk
        // comes from the second argument of newTabBody, not from the draft.
        d.pc = QStringLiteral("03");
        d.busy = busyBill();
        d.freeOld = true;
        d.method = QStringLiteral("BANK");
        d.clientId = QStringLiteral("k2");
        QCOMPARE(newTabBody(d, true),
                 (QJsonObject{{"clientId", "k2"}, {"guest", "Арман"}, {"phone", "+7 701 555 12 34"}, {"pcId", 3},
                              {"freeOld", true}, {"deposit", QJsonObject{{"amount", 5000}, {"method", "BANK"}}},
                              {"dupOk", true}}));
        // A treat sends its amount as white, with the reason trimmed, and no deposit object or
        // method. When a duplicate was not confirmed, dupOk is left out and not sent as false.
        d = ready(true);
        d.kind = QStringLiteral("white");
        d.reason = QStringLiteral(" турнир ");
        d.clientId = QStringLiteral("k3");
        QCOMPARE(newTabBody(d, false),
                 (QJsonObject{{"clientId", "k3"}, {"guest", "Арман"}, {"phone", "+7 701 555 12 34"}, {"white", 5000},
                              {"reason", "турнир"}}));
    }

    void limitsText()
    {
        // Zero or less means no bound on that side: 0 and 0 give no text, -1 and 50000 give the
        // upper bound alone.
        QCOMPARE(depositLimits(0, 0), QString());
        QCOMPARE(depositLimits(10000, 0), QStringLiteral("Депозит от ₸ 10 000"));
        QCOMPARE(depositLimits(-1, 50000), QStringLiteral("Депозит до ₸ 50 000"));
        QCOMPARE(depositLimits(1000, 50000), QStringLiteral("Депозит от ₸ 1 000 до ₸ 50 000"));
    }

    void prefill_data()
    {
        QTest::addColumn<QString>("guest");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("checks");
        // 87071234567 has eleven digits, so the leading 8 gives way to +7. Nine digits are no
        // whole phone: the field keeps the bare prefix, and a check then needs a name.
        QTest::newRow("eleven digits from 8") << "" << "8 (707) 123-45-67" << "+7 7071234567" << 1;
        QTest::newRow("nine digits, no name") << "" << "707123456" << "+7 " << 0;
        QTest::newRow("nine digits and a name") << "Арман" << "707123456" << "+7 " << 1;
    }
    void prefill()
    {
        QFETCH(QString, guest);
        QFETCH(QString, phone);
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("GET", "/api/redzone/*", 200, QJsonObject{{"found", QJsonArray{}}});
        Opened o({.prefill = {.pc = 12, .guest = guest, .phone = phone}});
        QTEST(o.find<QLineEdit>("ntPhone")->text(), "shown");
        QCOMPARE(o.find<QLineEdit>("ntPc")->text(), QStringLiteral("12"));
        QCOMPARE(o.find<QLineEdit>("ntGuest")->text(), guest);
        QFETCH(int, checks);
        // The wait proves that the expected check went out, and the count after draining proves
        // that no further one followed. With 0 expected there is nothing to wait for.
        if (checks)
            QTRY_COMPARE(redChecks(t), checks);
        t.drainAnswers();
        QCOMPARE(redChecks(t), checks);
    }

    // Checks overlap, one per keystroke: a slow answer to an older check
    // never overwrites the newest.
    void staleRedAnswerDropped()
    {
        TestScope t;
        t.signIn("CASHIER");
        // The check for "Ар" answers after 400 ms with a debt, the one for "Арм" at once with
        // none. Were the older answer accepted, foundChanged would fire a second time and the
        // warning would appear.
        t.backend.onHandler("GET", "/api/redzone/*", [](const FakeBackend::Request &r) {
            FakeBackend::Answer a;
            const bool older = r.path.endsWith(QStringLiteral("guest=%D0%90%D1%80&phone=7"));
            a.body = FakeBackend::encode(older ? matchOf("Ар", 4500) : QJsonObject{{"found", QJsonArray{}}});
            a.delayMs = older ? 400 : 0;
            return a;
        });
        Opened o({});
        // A single letter asks nothing, so "А", "Ар" and "Арм" make two checks, not three.
        o.type("ntGuest", QStringLiteral("Ар"));
        o.type("ntGuest", QStringLiteral("м"));
        // Answers need the event loop: none has landed yet.
        QSignalSpy landed(o.form.data(), &NewTabForm::foundChanged);
        QTRY_COMPARE(redChecks(t), 2);
        QTRY_COMPARE(landed.size(), 1); // the newer, quicker answer
        QVERIFY(o.form->found().isEmpty());
        // Let the older answer arrive: it is dropped.
        QSignalSpy answered(&t.backend, &FakeBackend::answered);
        QVERIFY(answered.wait(TestTime::waitMs()));
        // The signal tells that the back end has answered, not that the form has handled it.
        // Running the events first keeps the count below from being read too early.
        QCoreApplication::processEvents();
        t.drainAnswers();
        QCOMPARE(landed.size(), 1);
        QVERIFY(o.form->found().isEmpty());
        QVERIFY(!o.find<QLabel>("ntRed")->isVisible());
        // Name and phone travel encoded as query values.
        QCOMPARE(t.backend.requests.at(1).path,
                 QStringLiteral("/api/redzone/match?guest=%D0%90%D1%80%D0%BC&phone=7"));
    }

    void redWarningShownAndCleared()
    {
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("GET", "/api/redzone/*", 200, matchOf("Санжар", 4500));
        Opened o({});
        o.type("ntGuest", QStringLiteral("Са"));
        QTRY_VERIFY(o.find<QLabel>("ntRed")->isVisible());
        QCOMPARE(o.find<QLabel>("ntRed")->text(),
                 QStringLiteral("Внимание: клиент в красной зоне!\nСанжар — долг ₸ 4 500 с 10.12 19:30\n"
                                "Попросите сначала погасить долг в «Неоплаченных счетах»."));
        // One letter and the bare "+7 ": the warning goes at once, unasked.
        const int asked = redChecks(t);
        QTest::keyClick(o.find<QLineEdit>("ntGuest"), Qt::Key_Backspace);
        // Checked without a wait: the key press itself has to clear the warning, since no new
        // answer will come to do it.
        QVERIFY(!o.find<QLabel>("ntRed")->isVisible());
        QVERIFY(o.form->found().isEmpty());
        t.drainAnswers();
        QCOMPARE(redChecks(t), asked);
    }

    // The busy-PC sentence is long: it wraps inside the sheet, on a phone's
    // width as in the wide dialog, and the form stays inside its window.
    void busyPcSentenceWraps_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("phone width") << 400;
        QTest::newRow("wide window") << 1000;
    }
    void busyPcSentenceWraps()
    {
        QFETCH(int, width);
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("GET", "/api/redzone/*", 200, QJsonObject{});
        // Plays the lookup of an open bill by PC: 3 is taken, and another number or none gives
        // nullopt.
        Opened o({.busy = [](std::optional<int> pc) -> std::optional<Tab> {
                     if (pc == 3)
                         return busyBill();
                     return std::nullopt;
                 }},
                 {width, 800});
        o.type("ntPc", QStringLiteral("3"));
        auto *tick = o.find<QCheckBox>("ntFree");
        QVERIFY(tick->isVisible());
        // 400 is the narrower window in the rows. With a larger minimum the form could not fit
        // into it, however the layout shared out the space.
        QVERIFY2(o.form->minimumSizeHint().width() <= 400, qPrintable(QString::number(o.form->minimumSizeHint().width())));
        // Widgets with different parents can be compared only in common coordinates, so the edges
        // are mapped into the host. The checks retry because the layout may settle only after some
        // events.
        const auto rightEdge = [&o](QWidget *w) { return w->mapTo(&o.host, QPoint(w->width(), 0)).x(); };
        QTRY_VERIFY2(rightEdge(o.form) <= width, qPrintable(QString::number(rightEdge(o.form))));
        QTRY_VERIFY2(rightEdge(tick) <= rightEdge(o.form),
                     qPrintable(QStringLiteral("%1 > %2").arg(rightEdge(tick)).arg(rightEdge(o.form))));
        // Wrapped onto more than one line, every word of it shown.
        QVERIFY(tick->height() > 1.5 * tick->fontMetrics().height());
        // heightForWidth is the height the wrapped text needs at this width. A lower widget would
        // cut off the last line.
        QVERIFY(tick->height() >= tick->heightForWidth(tick->width()));
        // A tap on the sentence, not only on the box, ticks it.
        QTest::mouseClick(tick, Qt::LeftButton, {}, QPoint(tick->width() - 4, tick->height() / 2));
        QVERIFY(tick->isChecked());
    }

    void busyPcTick()
    {
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("GET", "/api/redzone/*", 200, QJsonObject{});
        t.backend.on("POST", "/api/tabs", 200, QJsonObject{{"id", 5}});
        Opened o({.busy = [](std::optional<int> pc) -> std::optional<Tab> {
            if (pc == 3)
                return busyBill();
            return std::nullopt;
        }});
        o.type("ntGuest", QStringLiteral("Арман"));
        o.type("ntPhone", QStringLiteral("7015551234"));
        auto *tick = o.find<QCheckBox>("ntFree");
        QVERIFY(!tick->isVisible());
        o.type("ntPc", QStringLiteral("3"));
        QVERIFY(tick->isVisible());
        QCOMPARE(tick->text(), QStringLiteral("На ПК 3 открыт счёт: Мирас. Гость отошёл — освободить ПК, счёт останется «без ПК»"));
        // The form's own check refuses this one: the error appears and no POST goes out.
        o.form->submit();
        QTRY_COMPARE(o.form->error().value_or(QString()),
                     QStringLiteral("На ПК 3 открыт счёт Мирас — отметьте, что гость отошёл, или укажите другой ПК"));
        QVERIFY(posts(t).isEmpty());
        tick->setChecked(true);
        // The tick stays when the PC changes and comes back.
        o.type("ntPc", QStringLiteral("1"));
        // The 1 is added after the 3, so the field reads 31, which is free. Backspace brings back
        // 3 and the tick with it.
        QVERIFY(!tick->isVisible());
        QTest::keyClick(o.find<QLineEdit>("ntPc"), Qt::Key_Backspace);
        QVERIFY(tick->isVisible() && tick->isChecked());
        QSignalSpy done(o.form.data(), &SheetForm::completed);
        o.form->submit();
        QVERIFY(done.wait(TestTime::waitMs()));
        const QJsonObject sent = posts(t).first().json().toObject();
        QCOMPARE(sent.value("pcId"), QJsonValue(3));
        QCOMPARE(sent.value("freeOld"), QJsonValue(true));
        QCOMPARE(sent.value("phone"), QJsonValue("+7 7015551234"));
    }

    // The server knows the phone: "Другой гость — открыть" sends again with
    // dupOk; after the refusal that changed body is another write and goes
    // under a fresh key. "Понятно" keeps the form open.
    void duplicateResend_data()
    {
        QTest::addColumn<bool>("other");
        QTest::newRow("another guest") << true;
        QTest::newRow("the same guest") << false;
    }
    void duplicateResend()
    {
        QFETCH(bool, other);
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("GET", "/api/redzone/*", 200, QJsonObject{});
        // Answers by the body alone: 409 as long as dupOk is missing. Both rows therefore start
        // with the same refusal, and what follows depends on the button pressed.
        t.backend.onHandler("POST", "/api/tabs", [](const FakeBackend::Request &r) {
            FakeBackend::Answer a;
            if (r.json().toObject().value("dupOk").toBool()) {
                a.body = FakeBackend::encode(QJsonObject{{"id", 9}});
            } else {
                a.status = 409;
                a.body = FakeBackend::encode(QJsonObject{{"message", "У гостя уже открыт счёт: Арман · ПК 12"},
                                                         {"code", "DUP_TAB"}});
            }
            return a;
        });
        Opened o({});
        o.type("ntGuest", QStringLiteral("Арман"));
        o.type("ntPhone", QStringLiteral("7015551234"));
        QSignalSpy done(o.form.data(), &SheetForm::completed);
        o.form->submit();
        ConfirmDialog *dialog = nullptr;
        // The dialog appears once the 409 has arrived, so the search is repeated until it finds
        // one, and the pointer is kept for the checks below.
        QTRY_VERIFY((dialog = o.host.findChild<ConfirmDialog *>()));
        QCOMPARE(dialog->findChild<QLabel *>("confirmText")->text(),
                 QStringLiteral("У гостя уже открыт счёт: Арман · ПК 12.\n\nЕсли это другой человек с тем же телефоном — "
                                "откройте всё равно."));
        QCOMPARE(dialog->yesButton()->objectName(), QStringLiteral("dupOk"));
        QCOMPARE(dialog->noButton()->text(), QStringLiteral("Понятно — добавлю туда"));
        (other ? dialog->yesButton() : dialog->noButton())->click();
        // With dupOk the body is a different write. Under the old key it could pass for a repeat
        // of the refused request, so the keys must differ.
        if (other) {
            QVERIFY(done.wait(TestTime::waitMs()));
            QCOMPARE(posts(t).size(), 2);
            const QJsonObject first = posts(t).at(0).json().toObject();
            const QJsonObject second = posts(t).at(1).json().toObject();
            QVERIFY(!first.contains("dupOk"));
            QCOMPARE(second.value("dupOk"), QJsonValue(true));
            QVERIFY(!first.value("clientId").toString().isEmpty());
            QVERIFY(!second.value("clientId").toString().isEmpty());
            QVERIFY(second.value("clientId") != first.value("clientId"));
        } else {
            QTRY_COMPARE(o.form->error().value_or(QString()), QStringLiteral("У гостя уже открыт счёт: Арман · ПК 12"));
            QVERIFY(o.form);
            QCOMPARE(posts(t).size(), 1);
            // The unchanged form sent again after the refusal keeps its key.
            o.form->submit();
            QTRY_COMPARE(posts(t).size(), 2);
            const QJsonObject first = posts(t).at(0).json().toObject();
            const QJsonObject second = posts(t).at(1).json().toObject();
            QVERIFY(!second.contains("dupOk"));
            // Two missing keys would compare equal, so the next comparison proves something only
            // when the first key is known to be filled.
            QVERIFY(!first.value("clientId").toString().isEmpty());
            QCOMPARE(second.value("clientId"), first.value("clientId"));
        }
    }

    // A submit whose answer was lost is repeated with the same key.
    void repeatKeepsKey()
    {
        TestScope t;
        t.signIn("CASHIER");
        t.backend.on("GET", "/api/redzone/*", 200, QJsonObject{});
        // This request gets no answer, so the short timeout below ends it. The form cannot tell
        // whether the bill was booked, which is why the key must survive into the next try.
        t.backend.never("POST", "/api/tabs");
        Opened o({});
        o.type("ntGuest", QStringLiteral("Арман"));
        o.type("ntPhone", QStringLiteral("7015551234"));
        t.api->setTimeoutMs(TestScope::kLostAnswerMs);
        o.form->submit();
        QTRY_VERIFY(o.form->error().has_value());
        // Answered this time: a busy machine must not time the retry out as well.
        t.api->setTimeoutMs(15000);
        // Takes the place of the silent answer before the second submit. The fields stay as typed,
        // so the body is the same write.
        t.backend.on("POST", "/api/tabs", 200, QJsonObject{{"id", 5}});
        QSignalSpy done(o.form.data(), &SheetForm::completed);
        o.form->submit();
        QVERIFY(done.wait(TestTime::waitMs()));
        QCOMPARE(posts(t).size(), 2);
        QCOMPARE(posts(t).at(1).json().toObject().value("clientId"), posts(t).at(0).json().toObject().value("clientId"));
    }

    void amountChipsRespectBounds()
    {
        TestScope t;
        // Must be set before the settings are fetched. A depositMax of 0 is no upper bound, so the
        // note further down names the least alone.
        t.backend.on("GET", "/api/settings", 200, QJsonObject{{"depositMin", 10000}, {"depositMax", 0}});
        t.signIn("MANAGER");
        settingsProvider().ensureStarted();
        // The chips depend on the bounds, so the form is opened after the settings have arrived.
        // 5000 lies under the least of 10000 and gets no chip.
        QTRY_VERIFY(settingsProvider().hasValue() && clubSettings().depositMin == 10000);
        Opened o({.deposit = true, .treatAllowed = true});
        QVERIFY(!o.find<QWidget>("amount_5000"));
        QVERIFY(o.find<QWidget>("amount_10000") && o.find<QWidget>("amount_20000"));
        QCOMPARE(o.find<QLabel>("ntKindNote")->text(),
                 QStringLiteral("Зелёный депозит — деньги на руках, в выручку — при оплате счёта · Депозит от ₸ 10 000"));
        o.find<QAbstractButton>("amount_20000")->click();
        QCOMPARE(o.find<QLineEdit>("ntAmount")->text(), QStringLiteral("20000"));
        // A treat has no bounds, so the 5000 chip comes back. The wait allows for chips that are
        // rebuilt after the click.
        o.find<QAbstractButton>("ntKind_white")->click();
        QTRY_VERIFY(o.find<QWidget>("amount_5000"));
        QVERIFY(o.find<QWidget>("ntReason")->isVisible());
        QVERIFY(!o.find<QWidget>("ntMethod")->isVisible());
        // The amount stays when the kind changes.
        QCOMPARE(o.find<QLineEdit>("ntAmount")->text(), QStringLiteral("20000"));
        QVERIFY(qobject_cast<Chip *>(o.find<QWidget>("amount_20000"))->selected());
    }

    void cashierOffersNoTreat()
    {
        TestScope t;
        t.signIn("CASHIER");
        Opened o({.deposit = true, .treatAllowed = false});
        // The green kind is checked as well, so that a form without any choice of kind would not
        // pass.
        QVERIFY(o.find<QWidget>("ntKind_green"));
        QVERIFY(!o.find<QWidget>("ntKind_white"));
    }

    // The sample back end: a bill shows at once, a repeated key books once,
    // a known phone is a duplicate unless confirmed, freeOld frees the PC,
    // and a cashier may not treat.
    void demoOpensBills()
    {
        DemoScope demo;
        QVERIFY(demo.signIn(4));
        // finish gives back the body of the answer and throws ApiError when the request is
        // refused, which the catch blocks below rely on.
        const auto openCount = [] { return BillsState::fromJson(finish(apiProvider().get("/api/tabs"))).open.size(); };
        const qsizetype before = openCount();
        // Арман holds PC 12 at the start, so this bill needs freeOld to take the place.
        const QJsonObject bill{{"clientId", "aaaa000000000001"}, {"guest", "Новый"}, {"phone", "+7 700 000 00 01"},
                               {"pcId", 12}, {"freeOld", true}};
        finish(apiProvider().post("/api/tabs", bill));
        finish(apiProvider().post("/api/tabs", bill));
        // Two posts with one clientId add a single bill. The bill moved off the PC stays open with
        // its pcId emptied and the old place kept in awayFromPc, so the count does rise by one.
        QCOMPARE(openCount(), before + 1);
        const BillsState after = BillsState::fromJson(finish(apiProvider().get("/api/tabs")));
        QCOMPARE(busyAt(after.open, 12)->guest, QStringLiteral("Новый"));
        bool movedAway = false;
        for (const Tab &t : after.open)
            movedAway |= t.guest == QStringLiteral("Арман") && t.pcId.isEmpty() && t.awayFromPc == QStringLiteral("12");
        QVERIFY(movedAway);

        // The clientId is new, so this is no repeat. The phone makes it a duplicate, although it
        // is written with a leading 8 and no blanks.
        QJsonObject again{{"clientId", "aaaa000000000002"}, {"guest", "Арман"}, {"phone", "87015551234"}};
        try {
            finish(apiProvider().post("/api/tabs", again));
            QFAIL("a known phone opened a second bill");
        } catch (const ApiError &e) {
            QCOMPARE(e.code().value_or(QString()), QStringLiteral("DUP_TAB"));
        }
        // The refusal must not use up the key: the same clientId is booked once dupOk is added,
        // and the total ends two above the start.
        again.insert("dupOk", true);
        finish(apiProvider().post("/api/tabs", again));
        QCOMPARE(openCount(), before + 2);

        // Amount and reason are both filled in, so the 403 is about the right to treat and not
        // about a missing field.
        const QJsonObject treat{{"clientId", "aaaa000000000003"}, {"guest", "Гость"}, {"phone", "+7 700 000 00 03"},
                                {"white", 5000}, {"reason", "турнир"}};
        try {
            finish(apiProvider().post("/api/tabs", treat));
            QFAIL("a cashier treated a guest");
        } catch (const ApiError &e) {
            QCOMPARE(e.status, 403);
        }
        // Either value is enough by itself: the name in lower case without a phone, and the phone
        // without a name, find one entry each.
        const QJsonObject found = finish(apiProvider().get(redMatchPath("санжар", ""))).toObject();
        QCOMPARE(found.value("found").toArray().size(), 1);
        const QJsonObject byPhone = finish(apiProvider().get(redMatchPath("", "77012223344"))).toObject();
        QCOMPARE(byPhone.value("found").toArray().size(), 1);
    }
};


QTEST_MAIN(TestNewTab)
#include "tst_new_tab.moc"
