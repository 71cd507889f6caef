// The bar's view of the shift: the payload read whole, the Langame badge of
// a row, the red card and the amber line, the lounge verdict, rows that a
// cancel reaches and the cancel itself (an empty reason sends nothing).

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTest>

#include "core/data/bar.h"
#include "screens/bar/bar_shift_view.h"
#include "support/test_scope.h"
#include "widgets/btn.h"
#include "widgets/confirm_dialog.h"
#include "widgets/form_fields.h"
#include "widgets/money_text.h"
#include "widgets/sheet.h"
#include "widgets/toast.h"

namespace {

// An undefined lg leaves the key out altogether, which stands for a sale not matched yet; this is
// not the same as a null. The reason for a cancel is added just for cancelled sales. Both items
// are fixed, so each sale has three pieces.
QJsonObject sale(int id, const QString &method, int total, const QJsonValue &lg = QJsonValue::Undefined,
                 bool cancelled = false)
{
    QJsonObject s{{"id", id}, {"at", "2026-12-15T10:05:00Z"}, {"by", "Алия"}, {"method", method},
                  {"items", QJsonArray{QJsonObject{{"name", "Кола"}, {"qty", 2}}, QJsonObject{{"name", "Twix"}, {"qty", 1}}}},
                  {"total", total}, {"cancelled", cancelled}};
    if (cancelled)
        s["cancelReason"] = "ошибся";
    if (!lg.isUndefined())
        s["lg"] = lg;
    return s;
}

// An open shift with one row of each kind: sale 7 is matched with a time, 8 has no match, 9 is
// cancelled though its match is ok, and L1 is a lounge record. The lounge diff is punched minus
// recorded: 3000 - 3500 = -500.
QJsonObject payload(const QJsonObject &extra = {})
{
    QJsonObject p{{"shift", QJsonObject{{"number", 42}}},
                  {"totals", QJsonObject{{"count", 3}, {"items", 7}, {"total", 5400}}},
                  {"sales", QJsonArray{sale(7, "CASH", 1200, QJsonObject{{"status", "ok"}, {"at", "15:10"}}),
                                       sale(8, "MIXED", 2400), sale(9, "BANK", 900, QJsonObject{{"status", "ok"}}, true)}},
                  {"lounge", QJsonObject{{"punched", 3000},
                                         {"recorded", 3500},
                                         {"diff", -500},
                                         {"records", QJsonArray{QJsonObject{{"id", "L1"}, {"at", "2026-12-15T10:05:00Z"},
                                                                            {"by", "Дана"}, {"total", 3500},
                                                                            {"items", QJsonArray{}}}}}}}};
    // Extra keys replace whole top-level blocks and are not merged into them: a test that passes
    // its own "lounge" without "records" gets no lounge rows.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        p[it.key()] = it.value();
    return p;
}

// As the window owns the view through its layout, the plain pointer must not be used after the
// window is gone.
struct View {
    std::unique_ptr<QWidget> window;
    BarShiftView *view = nullptr;
};

// The answer has to be registered before the view exists, since the load may start with it. The
// view may still redraw after the provider has its value, so tests go on to wait for the first
// widget they need.
View openView(TestScope &t, const QJsonObject &answer)
{
    t.backend.on("GET", "/api/bar/shift", 200, answer);
    View v;
    v.window = std::make_unique<QWidget>();
    v.window->resize(900, 900);
    auto *layout = new QVBoxLayout(v.window.get());
    v.view = new BarShiftView;
    layout->addWidget(v.view);
    v.window->show();
    waitUntil([] { return barShiftProvider().hasValue() && !barShiftProvider().isLoading(); });
    return v;
}

// A missing widget and one of another class give different marks, so a failed comparison tells
// which it was. qobject_cast returns null for null, so a missing widget falls through to the last
// line.
QString text(QWidget *root, const QString &key)
{
    auto *w = root->findChild<QWidget *>(key);
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *m = qobject_cast<MoneyText *>(w))
        return m->text();
    return w ? QStringLiteral("<widget>") : QStringLiteral("<none>");
}

// Returns null while no confirm dialog is open, which lets a test poll it until one appears.
ConfirmDialog *dialogOver(QWidget *window)
{
    for (SheetHost *host : SheetHost::openOver(window))
        if (auto *d = qobject_cast<ConfirmDialog *>(host->content()))
            return d;
    return nullptr;
}

} // namespace

class TestBarShift : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An empty key in a row means that no badge at all is expected; the text is then not compared.
    void badge_data()
    {
        QTest::addColumn<QJsonValue>("lg");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::newRow("ok with time") << QJsonValue(QJsonObject{{"status", "ok"}, {"at", "15:10"}}) << false
                                      << "✓ Langame 15:10" << "lg_ok";
        // Without a time the text keeps the blank after the name, so the expected string ends in a
        // space.
        QTest::newRow("ok without time") << QJsonValue(QJsonObject{{"status", "ok"}}) << false << "✓ Langame "
                                         << "lg_ok";
        QTest::newRow("pending") << QJsonValue(QJsonObject{{"status", "pending"}}) << false << "⏳ ждём в Langame"
                                 << "lg_pending";
        QTest::newRow("missing") << QJsonValue(QJsonObject{{"status", "missing"}}) << false
                                 << "⚠ не пробито в Langame" << "lg_missing";
        QTest::newRow("dup") << QJsonValue(QJsonObject{{"status", "dup"}}) << false << "повтор записи" << "lg_dup";
        // A status the view does not know gives no badge, rather than an empty or a wrong one.
        QTest::newRow("unknown state") << QJsonValue(QJsonObject{{"status", "weird"}}) << false << "" << "";
        QTest::newRow("no match yet") << QJsonValue(QJsonValue::Undefined) << false << "" << "";
        // The cancel wins over the match: the same "missing" status has a badge on a live sale.
        QTest::newRow("cancelled row") << QJsonValue(QJsonObject{{"status", "missing"}}) << true << "" << "";
    }
    void badge()
    {
        QFETCH(QJsonValue, lg);
        QFETCH(bool, cancelled);
        QFETCH(QString, text);
        QFETCH(QString, key);
        // This goes from JSON through the parser to the badge without a window, so the status
        // names are checked as they come in the answer.
        const BarShiftState s = BarShiftState::fromJson(payload({{"sales", QJsonArray{sale(1, "CASH", 100, lg, cancelled)}}}));
        const auto b = lgBadge(s.sales.first());
        // The presence check comes first, because the optional may be read only when it holds a
        // badge.
        QCOMPARE(b.has_value(), !key.isEmpty());
        if (b) {
            QCOMPARE(b->text, text);
            QCOMPARE(b->key, key);
        }
    }

    // No shift: one grey line, whatever else came.
    void closedShift()
    {
        TestScope t;
        t.signIn("CASHIER");
        // Just the shift is null here. The answer still carries totals, three sales and a lounge
        // record, so finding no rows means that the view held them back.
        View v = openView(t, payload({{"shift", QJsonValue::Null}}));
        QTRY_COMPARE(text(v.view, "barShiftClosed"), QString("Смена закрыта"));
        QVERIFY(!v.view->findChild<QWidget *>("barShiftTitle"));
        QVERIFY(!v.view->findChild<BarShiftRow *>());
    }

    void header()
    {
        TestScope t;
        t.signIn("CASHIER");
        View v = openView(t, payload());
        QTRY_COMPARE(text(v.view, "barShiftTitle"), QString("Бар за смену №42"));
        // The figures come from the totals block and are not added up from the rows: the three
        // sales here make 4500 and nine pieces, not 5400 and seven.
        QCOMPARE(text(v.view, "barShiftTotals"), QString("Продаж: 3 · товаров: 7 · на ₸ 5 400"));
        QCOMPARE(text(v.view, "loungeFigures"), QString("₸ 3 000 / ₸ 3 500"));
        // The sign of the diff picks the wording, and the sum is shown without it: -500 reads as
        // 500 recorded too much.
        QCOMPARE(text(v.view, "loungeDiff"), QString("записано больше на ₸ 500 — не всё пробито"));
        auto *row = v.view->findChild<BarShiftRow *>("barRow_8");
        QCOMPARE(BarShiftRow::itemsText(row->row()), QString("Кола ×2, Twix ×1"));
        // Just the tail is compared. The sale's time is given in UTC, so a local time made from it
        // would change with the machine's zone.
        QVERIFY(row->greyLine().endsWith(" · Алия · Раздельно"));
        // A lounge record has no payment method, so its line ends with the name.
        QVERIFY(v.view->findChild<BarShiftRow *>("barRow_L1")->greyLine().endsWith(" · Дана"));
        // On a cancelled row the reason takes the place of the whole line, name and method
        // included.
        QCOMPARE(v.view->findChild<BarShiftRow *>("barRow_9")->greyLine(), QString("отменено: ошибся"));
        QCOMPARE(text(v.view, "lg_ok"), QString("✓ Langame 15:10"));
        // Sales 7 and 9 both have the status ok, so a second label would mean that the cancelled
        // one got its badge.
        QCOMPARE(v.view->findChildren<QLabel *>("lg_ok").size(), 1); // the cancelled row shows none
    }

    // The red card only with something missing; the amber line on its own.
    void langameNotes_data()
    {
        QTest::addColumn<QJsonValue>("langame");
        QTest::addColumn<bool>("card");
        QTest::addColumn<bool>("line");
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << false << false;
        // A "missing" block alone does not bring up the card; its count has to be above zero.
        QTest::newRow("nothing missing") << QJsonValue(QJsonObject{{"missing", QJsonObject{{"count", 0}, {"total", 0}}}})
                                         << false << false;
        QTest::newRow("missing") << QJsonValue(QJsonObject{{"missing", QJsonObject{{"count", 2}, {"total", 1800}}}})
                                 << true << false;
        QTest::newRow("error alone") << QJsonValue(QJsonObject{{"error", "timeout"}, {"at", "2026-12-15T10:05:00Z"}})
                                     << false << true;
        // Neither note hides the other when the answer has both.
        QTest::newRow("both") << QJsonValue(QJsonObject{{"error", "timeout"},
                                                        {"missing", QJsonObject{{"count", 1}, {"total", 600}}}})
                              << true << true;
    }
    void langameNotes()
    {
        QFETCH(QJsonValue, langame);
        QFETCH(bool, card);
        QFETCH(bool, line);
        TestScope t;
        t.signIn("CASHIER");
        QJsonObject p = payload();
        // For the absent case the key is left out of the answer, instead of being sent with some
        // empty value.
        if (!langame.isUndefined())
            p["langame"] = langame;
        View v = openView(t, p);
        // Waiting for the title first matters for the cases that expect no note: on a view not yet
        // drawn they would pass without proving anything.
        QTRY_VERIFY(v.view->findChild<QWidget *>("barShiftTitle"));
        QCOMPARE(bool(v.view->findChild<QWidget *>("lgMissing")), card);
        QCOMPARE(bool(v.view->findChild<QWidget *>("lgError")), line);
        // The two ends of the line are checked and the time between them is left open, as it may
        // depend on the zone, and one case sends no time.
        if (line)
            QVERIFY(text(v.view, "lgError").startsWith("Langame не отвечает — сверка на "));
        if (line)
            QVERIFY(text(v.view, "lgError").endsWith(": timeout"));
    }

    void loungeVerdict_data()
    {
        QTest::addColumn<int>("diff");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("even") << 0 << "сходится";
        QTest::newRow("punched more") << 700 << "пробито больше на ₸ 700";
        QTest::newRow("recorded more") << -1200 << "записано больше на ₸ 1 200 — не всё пробито";
    }
    void loungeVerdict()
    {
        QFETCH(int, diff);
        QFETCH(QString, verdict);
        TestScope t;
        t.signIn("CASHIER");
        // Punched and recorded are equal in each case while the diff varies, so the verdict has to
        // come from the diff field. Subtracting the two figures would give 0 and "сходится" every
        // time.
        View v = openView(t, payload({{"lounge", QJsonObject{{"punched", 1000}, {"recorded", 1000}, {"diff", diff}}}}));
        QTRY_COMPARE(text(v.view, "loungeDiff"), verdict);
    }

    // The dialog asks for a reason: none (or blanks) sends nothing; a reason
    // posts the cancel and reloads the view; a refusal is a toast.
    void cancel_data()
    {
        // An empty path means that no post may go out. The status is then without effect, as
        // nothing is there to be answered.
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("path");
        QTest::newRow("empty reason") << "barRow_7" << "" << 200 << "";
        QTest::newRow("blank reason") << "barRow_7" << "   " << 200 << "";
        // The blanks around the reason must be gone in the request: " гость вернул " is sent as
        // "гость вернул". The same trimming turns the blank reason above into an empty one.
        QTest::newRow("sale") << "barRow_7" << " гость вернул " << 200 << "/api/bar/sales/7/cancel";
        // Lounge records are cancelled at an address of their own, and their id is a string, so it
        // must go into the path as it is.
        QTest::newRow("lounge record") << "barRow_L1" << "дубль" << 200 << "/api/bar/lounge/L1/cancel";
        QTest::newRow("refused") << "barRow_8" << "дубль" << 403 << "/api/bar/sales/8/cancel";
    }
    void cancel()
    {
        QFETCH(QString, row);
        QFETCH(QString, reason);
        QFETCH(int, status);
        QFETCH(QString, path);
        TestScope t;
        t.signIn("CASHIER");
        const QJsonObject answer = status == 200 ? QJsonObject{} : QJsonObject{{"message", "Нельзя"}};
        // The star stands for the id, so one answer serves whichever row is clicked. The path with
        // the real id is checked on the recorded request instead.
        t.backend.on("POST", "/api/bar/sales/*/cancel", status, answer);
        t.backend.on("POST", "/api/bar/lounge/*/cancel", status, answer);
        View v = openView(t, payload());
        QTRY_VERIFY(v.view->findChild<QAbstractButton *>(row));
        // The loads are counted before the click, so that a later rise can come only from the
        // cancel.
        const int loads = t.backend.count("GET", "/api/bar/shift");
        v.view->findChild<QAbstractButton *>(row)->click();
        ConfirmDialog *dialog = nullptr;
        // The assignment is part of the polled condition: it runs again until a dialog is found,
        // and the pointer is then ready for the lines below. It must not be used after the yes
        // button, which closes the sheet.
        QTRY_VERIFY((dialog = dialogOver(v.window.get())));
        QCOMPARE(dialog->field()->label(), QString("Причина"));
        dialog->field()->setText(reason);
        dialog->yesButton()->click();
        // The dialog closes in each case, with an empty reason and with a refusal too; the result
        // is checked only after that.
        QTRY_VERIFY(SheetHost::openOver(v.window.get()).isEmpty());
        // There is no event to wait for when nothing should be sent. Pending answers are drained
        // first, and the last request must still be a GET.
        if (path.isEmpty()) {
            t.drainAnswers();
            QCOMPARE(t.backend.requests.last().method, QByteArray("GET"));
            return;
        }
        // Exactly one post must reach the path. This also makes sure that the search below finds a
        // request, so its result can be read without a check against end().
        QTRY_COMPARE(t.backend.count("POST", path), 1);
        const auto post = std::find_if(t.backend.requests.begin(), t.backend.requests.end(),
                                       [](const auto &r) { return r.method == "POST"; });
        QCOMPARE(post->json().toObject()["reason"].toString(), reason.trimmed());
        if (status == 200) {
            // The check is for more loads than before, not for one more, so an additional reload
            // does not fail it.
            QTRY_VERIFY(t.backend.count("GET", "/api/bar/shift") > loads);
        } else {
            QTRY_VERIFY(Toast::current(v.window.get()));
            QCOMPARE(Toast::current(v.window.get())->text(), QString("Нельзя"));
        }
    }

    // A cancelled row does not react.
    void cancelledRowIsStill()
    {
        // The row is still a button that can be found and clicked. The events are processed after
        // the click to give a dialog the chance to open before its absence is checked.
        TestScope t;
        t.signIn("CASHIER");
        View v = openView(t, payload());
        QTRY_VERIFY(v.view->findChild<QAbstractButton *>("barRow_9"));
        v.view->findChild<QAbstractButton *>("barRow_9")->click();
        QCoreApplication::processEvents();
        QVERIFY(SheetHost::openOver(v.window.get()).isEmpty());
    }
};

QTEST_MAIN(TestBarShift)
#include "tst_bar_shift.moc"
