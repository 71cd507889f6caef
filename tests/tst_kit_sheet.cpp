// Forms in sheets: the container chosen by window width, the submit cycle
// (busy, error line, success closing with the result, Enter) and that no
// sheet leaves while its submit runs.

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include "core/errors.h"
#include "core/motion.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/digit_limit.h"
#include "widgets/form_fields.h"
#include "widgets/kit_page.h"
#include "widgets/pressable.h"
#include "widgets/sheet.h"
#include "widgets/sheet_form.h"
#include "widgets/sheet_list_scroll.h"
#include "widgets/small_views.h"

// The back end of a test form: each submit waits until the test releases it.
class Gate : public QObject {
    Q_OBJECT
public:
    int calls = 0;
    void pass() { Q_EMIT released(QStringLiteral("ok")); }
    void fail(const QString &text) { Q_EMIT released(QStringLiteral("fail:") + text); }
    void raise() { Q_EMIT released(QStringLiteral("throw")); }
Q_SIGNALS:
    void released(const QString &how);
};

namespace {
QCoro::Task<std::optional<QString>> gated(QPointer<Gate> gate)
{
    ++gate->calls;
    const QString how = co_await qCoro(gate.data(), &Gate::released);
    if (how == QStringLiteral("throw"))
        throw ApiError(QStringLiteral("Нет связи с сервером"), 0);
    if (how.startsWith(QStringLiteral("fail:")))
        co_return how.mid(5);
    co_return std::nullopt;
}

struct Fixture {
    QWidget window;
    Gate gate;
    SheetForm *form = nullptr;
    QLineEdit *name = nullptr;
    SheetHost *host = nullptr;
    std::optional<std::optional<QVariant>> outcome; // set once the sheet reports
    bool busyWhenClosed = false;

    explicit Fixture(int width, std::function<QVariant()> result = {},
                     std::function<void(SheetForm *)> moreFields = {})
    {
        window.resize(width, 800);
        window.show();
        form = new SheetForm(QStringLiteral("Новый товар"), QStringLiteral("Сохранить"));
        form->setSubtitle(QStringLiteral("Появится в баре сразу"));
        name = new QLineEdit;
        name->setObjectName(QStringLiteral("name"));
        form->addField(name);
        QPointer<Gate> g(&gate);
        form->setOnSubmit([g] { return gated(g); });
        if (result)
            form->setResult(result);
        if (moreFields)
            moreFields(form);
        // The form may be gone by the time the test looks again: note its
        // state when it reports.
        QPointer<SheetForm> watched(form);
        host = openSheet(&window, form, [this, watched](std::optional<QVariant> r) {
            outcome = r;
            busyWhenClosed = watched && watched->busy();
        });
    }
    QLabel *errorLine() const { return form->findChild<QLabel *>(QStringLiteral("sheetError")); }
    QPushButton *submit() const { return form->findChild<QPushButton *>(QStringLiteral("sheetSubmit")); }
};

// The sheet's close cross.
QAbstractButton *cross(SheetHost *host)
{
    return host->panel()->findChild<QAbstractButton *>(QStringLiteral("sheetClose"), Qt::FindDirectChildrenOnly);
}

void pressEnter(QWidget *w, bool repeat = false)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), repeat);
    QApplication::sendEvent(w, &press);
}
} // namespace

class TestKitSheet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Shots::prepareApp();
        startScopesStill();
    }
    // The motion policy belongs to a scope: a fresh one per test.
    void init() { _scope.emplace(); }
    void cleanup() { _scope.reset(); }

    void containerByWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<int>("panelWidth");
        QTest::newRow("exactly 900") << 900 << true << 560;
        QTest::newRow("899") << 899 << false << 640;
        QTest::newRow("wide") << 1280 << true << 560;
        QTest::newRow("phone") << 400 << false << 400;
    }
    void containerByWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, dialog);
        QFETCH(int, panelWidth);
        Fixture f(width);
        QCOMPARE(f.host->kind() == SheetHost::Kind::Dialog, dialog);
        QCOMPARE(f.host->panel()->width(), panelWidth);
        // Only as tall as its content; a dialog is centred, a sheet sits on the bottom.
        QVERIFY(f.host->panel()->height() < 500);
        if (dialog)
            QVERIFY(qAbs(f.host->panel()->geometry().center().y() - 400) <= 1);
        else
            QCOMPARE(f.host->panel()->geometry().bottom(), 799);
    }

    // The whole cycle: busy, a failed attempt, a second one that clears the
    // old line at once, and success closing with true.
    void submitCycle()
    {
        Fixture f(1280);
        f.name->setFocus();
        QTest::mouseClick(f.submit(), Qt::LeftButton);
        QCOMPARE(f.gate.calls, 1);
        QVERIFY(f.form->busy());
        QVERIFY(!f.submit()->isEnabled());
        QVERIFY(f.form->findChild<QWidget *>(QStringLiteral("busySpinner"))->isVisible());
        // A second submit while busy does nothing: neither Enter nor a click.
        pressEnter(f.name);
        QTest::mouseClick(f.submit(), Qt::LeftButton);
        QCOMPARE(f.gate.calls, 1);

        f.gate.fail(QStringLiteral("Укажите цену"));
        QTRY_VERIFY(!f.form->busy());
        QVERIFY(f.errorLine());
        QCOMPARE(f.errorLine()->text(), QStringLiteral("Укажите цену"));
        QVERIFY(f.submit()->isEnabled());
        QVERIFY(!f.outcome);
        QCOMPARE(f.name->text(), QString()); // fields stay as they were

        pressEnter(f.name);
        QCOMPARE(f.gate.calls, 2);
        QVERIFY(!f.errorLine()); // cleared before the outcome is known
        f.gate.pass();
        QTRY_VERIFY(f.outcome.has_value());
        QVERIFY(f.outcome->has_value());
        QCOMPARE(**f.outcome, QVariant(true));
        QVERIFY(f.busyWhenClosed); // stays busy while it closes
    }

    void failures_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("line");
        QTest::newRow("thrown back-end error") << "throw" << "Нет связи с сервером";
        QTest::newRow("empty text is a failure") << "fail:" << "";
    }
    void failures()
    {
        QFETCH(QString, how);
        QFETCH(QString, line);
        Fixture f(400);
        f.form->submit();
        Q_EMIT f.gate.released(how);
        QTRY_VERIFY(!f.form->busy());
        QVERIFY(f.errorLine());
        QCOMPARE(f.errorLine()->text(), line);
        QVERIFY(!f.host->closing());
    }

    void resultValue_data()
    {
        QTest::addColumn<QVariant>("given");
        QTest::addColumn<QVariant>("closedWith");
        QTest::newRow("a number") << QVariant(7) << QVariant(7);
        QTest::newRow("nothing means true") << QVariant() << QVariant(true);
    }
    void resultValue()
    {
        QFETCH(QVariant, given);
        QFETCH(QVariant, closedWith);
        Fixture f(1280, [given] { return given; });
        f.form->submit();
        f.gate.pass();
        QTRY_VERIFY(f.outcome.has_value());
        QCOMPARE(f.outcome->value(), closedWith);
    }

    // The fix: no way of leaving while a submit runs, so a write that
    // succeeds is always reported to the caller.
    void noDismissWhileBusy_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("dialog") << 1280;
        QTest::newRow("bottom sheet") << 400;
    }
    void noDismissWhileBusy()
    {
        QFETCH(int, width);
        Fixture f(width);
        f.name->setFocus();
        f.form->submit();
        QTest::keyClick(f.name, Qt::Key_Escape);
        QTest::mouseClick(f.host, Qt::LeftButton, {}, QPoint(5, 5)); // outside the panel
        QTest::mouseClick(cross(f.host), Qt::LeftButton);
        QVERIFY(!f.host->dismiss());
        QVERIFY(!f.host->closing());
        if (f.host->kind() == SheetHost::Kind::BottomSheet) {
            // A drag down past a third of the height snaps back.
            QWidget *panel = f.host->panel();
            const QPoint start = panel->rect().center();
            QTest::mousePress(panel, Qt::LeftButton, {}, start);
            QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(0, 400)),
                             panel->mapToGlobal(QPointF(start + QPoint(0, 400))), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(panel, &move);
            QTest::mouseRelease(panel, Qt::LeftButton, {}, start + QPoint(0, 400));
            QVERIFY(!f.host->closing());
            QCOMPARE(panel->geometry().bottom(), 799);
        }
        f.gate.pass();
        QTRY_VERIFY(f.outcome.has_value());
        QCOMPARE(f.outcome->value(), QVariant(true));
    }

    void dismissWhenIdle_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("dialog esc") << 1280 << "esc" << true;
        QTest::newRow("dialog barrier tap stays") << 1280 << "tap" << false;
        QTest::newRow("sheet esc") << 400 << "esc" << true;
        QTest::newRow("sheet tap outside") << 400 << "tap" << true;
        // Every sheet shows a way out besides the keyboard, wide and narrow.
        QTest::newRow("dialog cross") << 1280 << "cross" << true;
        QTest::newRow("sheet cross") << 400 << "cross" << true;
    }
    void dismissWhenIdle()
    {
        QFETCH(int, width);
        QFETCH(QString, how);
        QFETCH(bool, leaves);
        Fixture f(width);
        // The cross stands in the panel's top right corner, over the content.
        QAbstractButton *cross = ::cross(f.host);
        QVERIFY(cross && cross->isVisible());
        const QRect panel = f.host->panel()->rect();
        QVERIFY(panel.contains(cross->geometry()));
        QVERIFY(cross->geometry().right() > panel.width() - 48 && cross->geometry().top() < 16);
        QCOMPARE(f.host->panel()->childAt(cross->geometry().center()), cross);
        if (how == QStringLiteral("esc"))
            QTest::keyClick(f.host->panel(), Qt::Key_Escape);
        else if (how == QStringLiteral("cross"))
            QTest::mouseClick(cross, Qt::LeftButton);
        else
            QTest::mouseClick(f.host, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(f.outcome.has_value(), leaves);
        if (leaves)
            QVERIFY(!f.outcome->has_value()); // left without a value
    }

    void enterRules_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<bool>("submits");
        QTest::addColumn<int>("key");
        const int enter = Qt::Key_Return, keypad = Qt::Key_Enter;
        QTest::newRow("single-line field") << "line" << false << true << enter;
        QTest::newRow("keypad Enter") << "line" << false << true << keypad;
        QTest::newRow("held down: repeats ignored") << "line" << true << false << enter;
        QTest::newRow("multi-line field") << "multi" << false << false << enter;
        QTest::newRow("field with its own Enter") << "own" << false << false << enter;
        QTest::newRow("switch") << "check" << false << true << enter;
        QTest::newRow("chip") << "chip" << false << true << enter;
        QTest::newRow("other key") << "line" << false << false << int(Qt::Key_Tab);
    }
    void enterRules()
    {
        QFETCH(QString, focus);
        QFETCH(bool, repeat);
        QFETCH(bool, submits);
        QFETCH(int, key);
        auto *multi = new QPlainTextEdit;
        auto *own = new QLineEdit;
        own->setProperty("ownEnter", true);
        auto *check = new QCheckBox(QStringLiteral("Без сдачи"));
        auto *chips = new PickChips({{QStringLiteral("CASH"), QStringLiteral("Наличные")}}, QStringLiteral("CASH"));
        Fixture f(1280, {}, [&](SheetForm *form) {
            form->addField(multi);
            form->addField(own);
            form->addField(check);
            form->addField(chips);
        });
        QWidget *target = focus == QStringLiteral("line") ? static_cast<QWidget *>(f.name)
                        : focus == QStringLiteral("multi") ? static_cast<QWidget *>(multi)
                        : focus == QStringLiteral("own") ? static_cast<QWidget *>(own)
                        : focus == QStringLiteral("chip") ? static_cast<QWidget *>(chips->chip(QStringLiteral("CASH")))
                                                          : static_cast<QWidget *>(check);
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());
        if (repeat) {
            pressEnter(target, true);
        } else {
            QTest::keyClick(target, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        }
        QCOMPARE(f.gate.calls, submits ? 1 : 0);
        if (focus == QStringLiteral("multi"))
            QCOMPARE(multi->toPlainText(), QStringLiteral("\n"));
    }

    // A refusal that names a field puts the cursor there: a bound field, the
    // first field inside a bound box, or (for no field or one never bound)
    // nowhere new. The text shows on the error line in every case.
    void refusalFocusesItsField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("focused");
        QTest::newRow("a bound field") << "price" << "priceEdit";
        QTest::newRow("the first field in a bound box") << "note" << "noteEdit";
        QTest::newRow("no field") << "" << "name";
        QTest::newRow("a field never bound") << "colour" << "name";
    }
    void refusalFocusesItsField()
    {
        QFETCH(QString, field);
        QFETCH(QString, focused);
        QLineEdit *price = nullptr;
        QLineEdit *note = nullptr;
        Fixture f(1280, {}, [&](SheetForm *form) {
            price = new QLineEdit;
            price->setObjectName(QStringLiteral("priceEdit"));
            form->addField(price, QStringLiteral("price"));
            auto *box = new QWidget;
            auto *column = new QVBoxLayout(box);
            column->addWidget(new QLabel(QStringLiteral("Комментарий")));
            note = new QLineEdit;
            note->setObjectName(QStringLiteral("noteEdit"));
            column->addWidget(note);
            form->addField(box, QStringLiteral("note"));
            form->setOnSubmit([field]() -> QCoro::Task<std::optional<Refusal>> {
                co_return Refusal(QStringLiteral("Проверьте поле"), field);
            });
        });
        f.name->setFocus();
        QTRY_VERIFY(f.name->hasFocus());
        f.form->submit();
        QTRY_VERIFY(f.errorLine());
        QCOMPARE(f.errorLine()->text(), QStringLiteral("Проверьте поле"));
        QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focused);
        QVERIFY(!f.form->busy());
    }

    // A form placed in a long page, refused after a press at its foot: the
    // page lays the form out (its height is its layout's for its width, not
    // a size of its own that took the wrapped notes' narrowest height), and
    // the message shows in the page's view where the press was; the field
    // it names comes with it only when both fit.
    void embeddedRefusalOnAPage_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("fieldSeen");
        QTest::newRow("a field far above, short view") << "top" << 480 << false;
        QTest::newRow("a field far above, tall view") << "top" << 1600 << true;
        QTest::newRow("no field") << "" << 480 << false;
    }
    void embeddedRefusalOnAPage()
    {
        QFETCH(QString, field);
        QFETCH(int, height);
        QFETCH(bool, fieldSeen);
        KitPage page;
        auto *form = new SheetForm(QString(), QStringLiteral("Отправить"));
        form->setEmbedded();
        auto *top = new QLineEdit;
        top->setObjectName(QStringLiteral("topEdit"));
        form->addField(top, QStringLiteral("top"));
        for (int i = 0; i < 8; ++i) {
            auto *note = new QLabel(QStringLiteral("Длинная заметка, что переносится на несколько строк на узкой "
                                                   "странице и занимает место, номер %1")
                                        .arg(i));
            note->setWordWrap(true);
            note->setMinimumHeight(60);
            form->addField(note);
        }
        form->setOnSubmit([field]() -> QCoro::Task<std::optional<Refusal>> {
            co_return Refusal(QStringLiteral("Проверьте поле"), field);
        });
        page.addBlock(form, {.reveal = false});
        page.resize(400, height);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QScrollBar *bar = page.list()->verticalScrollBar();
        QWidget *viewport = page.list()->viewport();
        const auto seen = [viewport](QWidget *w) {
            const QRect r(w->mapTo(viewport, QPoint(0, 0)), w->size());
            return w->isVisible() && viewport->rect().contains(r);
        };
        QPushButton *submit = form->submitButton();
        QTRY_VERIFY(submit->isVisible());
        page.list()->ensureWidgetVisible(submit, 0, 0);
        QTRY_VERIFY(seen(submit));
        const int before = form->height();
        QTest::mouseClick(submit, Qt::LeftButton);
        QLabel *line = nullptr;
        QTRY_VERIFY((line = form->findChild<QLabel *>(QStringLiteral("sheetError"))) && line->isVisible());
        QTRY_VERIFY2(seen(line), qPrintable(QStringLiteral("line at %1 of %2, bar %3 of %4")
                                                .arg(line->mapTo(viewport, QPoint(0, 0)).y())
                                                .arg(viewport->height())
                                                .arg(bar->value())
                                                .arg(bar->maximum())));
        QVERIFY(seen(submit));
        QTRY_COMPARE(form->height(), form->heightForWidth(form->width()));
        QVERIFY2(form->height() < before + 3 * line->height() + 60,
                 qPrintable(QStringLiteral("%1 → %2").arg(before).arg(form->height())));
        QVERIFY(form->mapTo(viewport, QPoint(form->width(), 0)).x() <= viewport->width());
        QCOMPARE(seen(top), fieldSeen);
        if (!field.isEmpty())
            QTRY_VERIFY(top->hasFocus());
        // Still so once everything the refusal set off has run.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(seen(line));
    }

    // A sheet closed while its submit runs drops the outcome: no error line,
    // no second close.
    void lateOutcomeDropped()
    {
        Motion::setOff(false); // the form stays alive while the dialog fades out
        Fixture f(1280);
        QPointer<SheetForm> form = f.form;
        f.form->submit();
        f.host->finish(std::nullopt);
        QVERIFY(f.outcome.has_value() && !f.outcome->has_value());
        f.gate.fail(QStringLiteral("Поздно"));
        QVERIFY(form);
        QVERIFY(!form->findChild<QLabel *>(QStringLiteral("sheetError")));
        QTRY_VERIFY(!form);
        Motion::setOff(true);
    }

    // A sheet belongs to the page that opened it: it leaves with the page,
    // even mid-save, and when the session's sheets are closed; a page that
    // only moves keeps it.
    void sheetGoesWithItsPage_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("page destroyed") << "destroy" << false << true;
        QTest::newRow("page destroyed mid-save") << "destroy" << true << true;
        QTest::newRow("page hidden") << "hide" << false << true;
        QTest::newRow("page hidden mid-save") << "hide" << true << true;
        QTest::newRow("session closes all") << "all" << true << true;
        QTest::newRow("page moved to a new parent") << "move" << false << false;
    }
    void sheetGoesWithItsPage()
    {
        QFETCH(QString, how);
        QFETCH(bool, busy);
        QFETCH(bool, leaves);
        QWidget window;
        window.resize(1280, 800);
        auto *holder = new QWidget(&window);
        QPointer<QWidget> page = new QWidget(holder);
        auto *under = new QLineEdit(&window);
        window.show();
        Gate gate;
        auto *form = new SheetForm(QStringLiteral("Расход"), QStringLiteral("Сохранить"));
        QPointer<Gate> g(&gate);
        form->setOnSubmit([g] { return gated(g); });
        std::optional<std::optional<QVariant>> outcome;
        QPointer<SheetHost> host = openSheet(page, form, [&outcome](std::optional<QVariant> r) { outcome = r; });
        QCOMPARE(host->context(), page.data());
        if (busy)
            form->submit();

        if (how == QStringLiteral("destroy"))
            delete page.data();
        else if (how == QStringLiteral("hide"))
            holder->hide();
        else if (how == QStringLiteral("all"))
            SheetHost::closeAllOver(&window);
        else {
            auto *other = new QWidget(&window);
            other->show();
            page->setParent(other);
            page->show();
        }

        if (leaves) {
            QTRY_VERIFY(!host);
            QVERIFY(outcome.has_value() && !outcome->has_value());
            QVERIFY(SheetHost::openOver(&window).isEmpty());
            // The window takes keys again.
            under->setFocus();
            QTest::keyClicks(under, QStringLiteral("ok"));
            QCOMPARE(under->text(), QStringLiteral("ok"));
        } else {
            // The deferred check has run by the time a later queued call does.
            bool checked = false;
            QTimer::singleShot(0, &window, [&checked] { checked = true; });
            QTRY_VERIFY(checked);
            QVERIFY(host && !host->closing());
            QVERIFY(!outcome.has_value());
        }
        if (busy)
            gate.pass(); // a late answer finds nothing to close
        QVERIFY(!outcome.has_value() || !outcome->has_value());
    }

    // A page's sheets close, busy or not, and what follows runs once, after
    // the last of them has gone (so a sheet opened then does not stand
    // beside a leaving one), at once when none was open; another page's
    // sheet stays.
    void closeAllOfThenNext()
    {
        QWidget window;
        window.resize(1280, 800);
        auto *page = new QWidget(&window);
        auto *other = new QWidget(&window);
        window.show();
        int ran = 0;
        SheetHost::closeAllOf(page, [&ran] { ++ran; });
        QCOMPARE(ran, 1);

        Gate gate;
        auto *busy = new SheetForm(QStringLiteral("Расход"), QStringLiteral("Сохранить"));
        QPointer<Gate> g(&gate);
        busy->setOnSubmit([g] { return gated(g); });
        QPointer<SheetHost> first = openSheet(page, busy);
        busy->submit();
        QPointer<SheetHost> second = openSheet(page, new QLabel(QStringLiteral("список")));
        QPointer<SheetHost> kept = openSheet(other, new QLabel(QStringLiteral("чужой")));
        int openWhenRan = -1;
        SheetHost::closeAllOf(page, [&] {
            ++ran;
            openWhenRan = int(!first.isNull()) + int(!second.isNull());
        });
        QCOMPARE(ran, 1);
        QTRY_COMPARE(ran, 2);
        QCOMPARE(openWhenRan, 0);
        QVERIFY(kept && !kept->closing());
        gate.pass(); // a late answer finds nothing to close
        QCOMPARE(ran, 2);
    }

    // A sheet opened from a card stays when a poll rebuilds the card (the
    // card goes, or hides while the list is laid anew), with what was typed
    // in it, and leaves with the page around the card.
    void sheetOutlivesItsCard_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("card");
        QTest::newRow("a kit page, the card rebuilt") << "kit" << "destroy";
        QTest::newRow("a kit page, the card hidden") << "kit" << "hide";
        QTest::newRow("a section's screen, the card rebuilt") << "marked" << "destroy";
        QTest::newRow("a sheet's rows, one rebuilt") << "sheet" << "destroy";
    }
    void sheetOutlivesItsCard()
    {
        QFETCH(QString, page);
        QFETCH(QString, card);
        QWidget window;
        window.resize(1280, 800);
        window.show();
        QPointer<QWidget> home;
        if (page == QStringLiteral("kit")) {
            home = new KitPage(QString(), &window);
        } else if (page == QStringLiteral("marked")) {
            home = new QWidget(&window);
            SheetHost::markPage(home);
        } else {
            home = new QWidget;
            openSheet(&window, home);
        }
        home->show();
        QPointer<QWidget> row = new QWidget(home);
        auto *button = new QPushButton(QStringLiteral("Отменить"), row);
        row->show();
        auto *form = new SheetForm(QStringLiteral("Отмена аванса"), QStringLiteral("Отменить"));
        auto *reason = new QLineEdit;
        form->addField(reason, QStringLiteral("reason"));
        std::optional<std::optional<QVariant>> outcome;
        QPointer<SheetHost> host = openSheet(button, form, [&outcome](std::optional<QVariant> r) { outcome = r; });
        QCOMPARE(host->context(), home.data());
        // Typed as the keyboard would (a Cyrillic key has no ASCII code for keyClicks).
        reason->insert(QStringLiteral("ошибка"));

        if (card == QStringLiteral("destroy"))
            delete row.data();
        else
            row->hide();
        bool checked = false;
        QTimer::singleShot(0, &window, [&checked] { checked = true; });
        QTRY_VERIFY(checked);
        QVERIFY(host && !host->closing());
        QCOMPARE(reason->text(), QStringLiteral("ошибка"));
        QVERIFY(!outcome.has_value());

        // The page goes: so does the sheet.
        if (page == QStringLiteral("sheet"))
            SheetHost::of(home)->finish(std::nullopt);
        else
            delete home.data();
        QTRY_VERIFY(!host);
        QVERIFY(outcome.has_value() && !outcome->has_value());
    }

    void pageUnderSheetGetsNoKeys()
    {
        QWidget window;
        window.resize(1280, 800);
        auto *under = new QLineEdit(&window);
        window.show();
        under->setFocus();
        auto *form = new SheetForm(QStringLiteral("Смена пароля"), QStringLiteral("Сменить"));
        SheetHost *host = openSheet(&window, form);
        QTest::keyClicks(under, QStringLiteral("abc"));
        QCOMPARE(under->text(), QString());
        host->dismiss();
        QCoreApplication::processEvents();
        QTest::keyClicks(under, QStringLiteral("ok"));
        QCOMPARE(under->text(), QStringLiteral("ok"));
    }

    // Awaiting callers resume with the value, and with nothing when the
    // window goes away under the sheet.
    void awaitedResult()
    {
        auto window = std::make_unique<QWidget>();
        window->resize(1280, 800);
        window->show();
        auto *form = new SheetForm(QStringLiteral("Выдать аванс"), QStringLiteral("Выдать"));
        Gate gate;
        QPointer<Gate> g(&gate);
        form->setOnSubmit([g] { return gated(g); });
        std::optional<std::optional<QVariant>> got;
        auto caller = [](QWidget *w, QWidget *content, std::optional<std::optional<QVariant>> *out) -> QCoro::Task<> {
            *out = co_await showSheet(w, content);
        };
        caller(window.get(), form, &got);
        form->submit();
        gate.pass();
        QTRY_VERIFY(got.has_value());
        QCOMPARE(got->value(), QVariant(true));

        got.reset();
        caller(window.get(), new SheetForm(QStringLiteral("Удалить клуб"), QStringLiteral("Удалить")), &got);
        window.reset();
        QTRY_VERIFY(got.has_value());
        QVERIFY(!got->has_value());
    }

    void opensAnimatedWhenMotionOn()
    {
        Motion::setOff(false);
        Fixture f(1280);
        QTRY_VERIFY(f.host->panel()->graphicsEffect());
        QTest::keyClick(f.host->panel(), Qt::Key_Escape);
        QVERIFY(f.outcome.has_value());
        QPointer<SheetHost> host = f.host;
        QTRY_VERIFY(!host);
        Motion::setOff(true);
    }

    // The fade and scale are for the moves only: a sheet at rest carries no
    // effect, and a dialog takes one again to leave.
    void restsWithoutAnEffect_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("dialog") << 1280;
        QTest::newRow("bottom sheet") << 400;
    }
    void restsWithoutAnEffect()
    {
        QFETCH(int, width);
        Motion::setOff(false);
        Fixture f(width);
        QTRY_VERIFY(f.host->inPlace());
        QCOMPARE(f.host->panel()->graphicsEffect(), nullptr);
        QPointer<SheetHost> host = f.host;
        QTest::keyClick(f.host->panel(), Qt::Key_Escape);
        QVERIFY(f.host->closing());
        if (f.host->kind() == SheetHost::Kind::Dialog)
            QVERIFY(f.host->panel()->graphicsEffect());
        QTRY_VERIFY(!host);
        Motion::setOff(true);
    }

    // What a sheet at rest shows on screen is what it paints: with an effect
    // kept on its panel, a list scrolled inside showed the page behind it
    // between the strips it repainted (the kit's buttons carry effects of
    // their own, which sends the whole panel through a picture).
    void scrolledListPaintsWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("dialog") << 1280;
        QTest::newRow("bottom sheet") << 400;
    }
    void scrolledListPaintsWhole()
    {
        QFETCH(int, width);
        Motion::setOff(false);
        QWidget window;
        window.resize(width, 800);
        auto *behind = new QLabel(QStringLiteral("СТРАНИЦА ПОД ЛИСТОМ ").repeated(300), &window);
        behind->setWordWrap(true);
        behind->setGeometry(window.rect());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *content = new QWidget;
        auto *col = new QVBoxLayout(content);
        auto *inner = new QWidget;
        auto *rows = new QVBoxLayout(inner);
        for (int i = 0; i < 80; ++i)
            rows->addWidget(new QLabel(QStringLiteral("Строка %1 · ₸%2").arg(i).arg(i * 1000)));
        auto *button = new QPushButton(QStringLiteral("Отменить"));
        button->setGraphicsEffect(new ScaleEffect(button));
        rows->addWidget(button);
        QScrollArea *scroll = sheetListScroll(inner, QStringLiteral("list"));
        scroll->setMinimumHeight(400);
        col->addWidget(scroll);
        SheetHost *host = openSheet(&window, content);
        QTRY_VERIFY(host->inPlace());
        const QRect panel = host->panel()->geometry();
        const auto onScreen = [&] {
            return window.screen()->grabWindow(window.winId()).toImage().copy(panel).convertToFormat(QImage::Format_RGB32);
        };
        const auto painted = [&] { return window.grab().toImage().copy(panel).convertToFormat(QImage::Format_RGB32); };
        for (int to : {600, 1300, 200}) {
            scroll->verticalScrollBar()->setValue(to);
            QTRY_VERIFY2(onScreen() == painted(), qPrintable(QStringLiteral("scrolled to %1").arg(to)));
        }
        Motion::setOff(true);
    }

    // The whole-number field keeps what was typed or pasted and says under
    // itself why a text is no count; the form does not send it.
    void intFieldKeepsDigits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("note");
        QTest::addColumn<qint64>("value"); // -1: none
        const QString letters = QStringLiteral("Только цифры");
        const QString fraction = QStringLiteral("Только целое число");
        QTest::newRow("letters stay") << "1a2" << "1a2" << letters << qint64(-1);
        // A minus in front stays for the form to refuse, and so does the rest.
        QTest::newRow("a leading minus stays") << "-5.5" << "-5.5" << belowZeroText() << qint64(-1);
        QTest::newRow("a minus inside stays") << "5-5" << "5-5" << letters << qint64(-1);
        QTest::newRow("letters only stay") << "abc" << "abc" << letters << qint64(-1);
        QTest::newRow("digits") << "42" << "42" << QString() << qint64(42);
        QTest::newRow("leading zeros") << "007" << "007" << QString() << qint64(7);
        QTest::newRow("a fraction") << "2,5" << "2,5" << fraction << qint64(-1);
        QTest::newRow("a point fraction") << "12.5000" << "12.5000" << fraction << qint64(-1);
        QTest::newRow("a grouped figure") << "12 500,50" << "12 500,50" << fraction << qint64(-1);
        QTest::newRow("a plus") << "+5" << "+5" << letters << qint64(-1);
        QTest::newRow("twelve digits") << "999999999999" << "999999999999" << QString() << qint64(999999999999);
        QTest::newRow("twenty digits") << "99999999999999999999" << "99999999999999999999"
                                       << QStringLiteral("Слишком большое число") << qint64(-1);
    }
    void intFieldKeepsDigits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QString, note);
        QFETCH(qint64, value);
        QWidget host;
        host.resize(400, 120);
        auto *field = new IntField(QStringLiteral("Количество"), QStringLiteral("qty"), &host);
        field->resize(360, 58);
        host.show();
        QCOMPARE(field->objectName(), QStringLiteral("qty"));
        QSignalSpy changed(field, &IntField::changed);
        QTest::keyClicks(field, typed);
        QCOMPARE(field->text(), kept);
        QCOMPARE(field->value().has_value(), value >= 0);
        QCOMPARE(field->value().value_or(-1), value);
        QCOMPARE(field->problem().value_or(QString()), note);
        QLabel *said = fieldNote(field);
        QCOMPARE(said && said->isVisible(), !note.isEmpty());
        if (said && said->isVisible())
            QCOMPARE(said->text(), note);
        // Pasted text is kept the same way.
        field->clear();
        QVERIFY(!fieldNote(field) || fieldNote(field)->isHidden());
        field->insert(typed);
        QCOMPARE(field->text(), kept);
        QCOMPARE(field->problem().value_or(QString()), note);
        QVERIFY(changed.count() > 0);
        QCOMPARE(changed.last().first().toString(), kept);
    }

    // A minus, a fraction, letters or too many digits typed in a number
    // field are refused with a word by every form and never reach the form's
    // own action; mended, the same submit sends.
    void aMinusIsRefusedByTheForm_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::newRow("a minus") << "-3" << "Число не может быть меньше нуля — уберите минус";
        QTest::newRow("a fraction") << "2,5" << "Только целое число";
        QTest::newRow("letters") << "3шт" << "Только цифры";
        QTest::newRow("twenty digits") << "99999999999999999999" << "Слишком большое число";
    }
    void aMinusIsRefusedByTheForm()
    {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        SheetForm form(QStringLiteral("Приход"), QStringLiteral("Сохранить"));
        auto *qty = new IntField(QStringLiteral("Сколько пришло *"), QStringLiteral("qty"));
        form.addField(qty, QStringLiteral("qty"));
        int sent = 0;
        form.setOnSubmit([&sent]() -> QCoro::Task<std::optional<Refusal>> {
            ++sent;
            co_return std::nullopt;
        });
        form.show();
        // Key clicks carry Latin-1 only: a word is put in as a paste would.
        if (QString::fromLatin1(typed.toLatin1()) == typed)
            QTest::keyClicks(qty, typed);
        else
            qty->insert(typed);
        QCOMPARE(qty->text(), typed);
        form.submit();
        QCOMPARE(form.error().value_or(QString()), error);
        QCOMPARE(qty->text(), typed);
        QCOMPARE(sent, 0);
        qty->setText(QStringLiteral("3"));
        form.submit();
        QTRY_COMPARE(sent, 1);
    }

    void pickChips()
    {
        PickChips none({{1, QStringLiteral("Наличные")}, {2, QStringLiteral("Карта")}}, 9);
        QVERIFY(!none.chip(1)->selected() && !none.chip(2)->selected()); // not an option: nothing selected

        PickChips chips({{1, QStringLiteral("Наличные")}, {2, QStringLiteral("Карта")}}, 1);
        QSignalSpy picked(&chips, &PickChips::picked);
        QVERIFY(chips.chip(1)->selected());
        QTest::mouseClick(chips.chip(1), Qt::LeftButton); // the selected one reports too
        QTest::mouseClick(chips.chip(2), Qt::LeftButton);
        QCOMPARE(picked.count(), 2);
        QCOMPARE(picked.at(1).first().toInt(), 2);
        QVERIFY(chips.chip(2)->selected() && !chips.chip(1)->selected());
    }

private:
    std::optional<TestScope> _scope;
};

QTEST_MAIN(TestKitSheet)
#include "tst_kit_sheet.moc"
