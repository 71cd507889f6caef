// Screenshots of the main frame against the demo club: owner and cashier,
// wide and narrow, and the narrow layout's "Ещё" page.

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

#include "core/session.h"
#include "core/settings.h"
#include "core/shift.h"
#include "root.h"
#include "screens/cash/cash_screen.h"
#include "screens/frame/home_shell.h"
#include "screens/home/home_screen.h"
#include "screens/invoices/invoices_screen.h"
#include "screens/payments/payments_screen.h"
#include "support/demo_scope.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/tl_card.h"

class TestShotsFrame : public QObject {
    Q_OBJECT
private:
    static HomeShell *frameOf(TilloraApp &app) { return app.findChild<HomeShell *>(); }

    static bool settled(TilloraApp &app)
    {
        return frameOf(app) && shiftProvider().hasValue() && settingsProvider().hasValue();
    }

    // The page's name for every scrolling column whose content is wider
    // than its view (it runs past the window's edge); a strip that scrolls
    // sideways on purpose is left out.
    static QStringList overflowing(QWidget *page)
    {
        QStringList out;
        for (QScrollArea *area : page->findChildren<QScrollArea *>())
            if (area->isVisible() && area->widgetResizable() && area->widget()
                && area->widget()->width() > area->viewport()->width())
                out << QStringLiteral("%1 %2 > %3")
                           .arg(area->objectName())
                           .arg(area->widget()->width())
                           .arg(area->viewport()->width());
        return out;
    }

    // Every shown text, button or card the page cuts: one given less height
    // than its lines need, or one standing past the edge of what holds it (a card
    // that did not grow with its wrapped title). A strip that scrolls
    // sideways holds its children past its edge on purpose.
    static QStringList clipped(QWidget *page)
    {
        QStringList out;
        QList<QWidget *> shown;
        for (QLabel *l : page->findChildren<QLabel *>())
            shown << l;
        for (QAbstractButton *b : page->findChildren<QAbstractButton *>())
            if (!qobject_cast<QLineEdit *>(b->parentWidget())) // a field's own clear button
                shown << b;
        // A card given less than its rows and padding need loses its bottom
        // edge while every text in it still has its lines.
        for (TlCard *card : page->findChildren<TlCard *>())
            if (card->hasHeightForWidth())
                shown << card;
        for (QWidget *w : std::as_const(shown)) {
            if (!w->isVisibleTo(page) || w->size().isEmpty())
                continue;
            const auto *label = qobject_cast<QLabel *>(w);
            const int needs = (label && label->wordWrap()) || qobject_cast<TlCard *>(w)
                                  ? w->heightForWidth(w->width())
                                  : w->minimumSizeHint().height();
            QString name = w->objectName();
            if (label)
                name += QStringLiteral("«") + label->text().left(30) + QStringLiteral("»");
            else if (const auto *button = qobject_cast<QAbstractButton *>(w))
                name += QLatin1Char('[') + button->text() + QLatin1Char(']');
            if (w->height() < needs)
                out << QStringLiteral("%1 %2 high, needs %3").arg(name).arg(w->height()).arg(needs);
            for (QWidget *c = w; c != page && c->parentWidget(); c = c->parentWidget()) {
                QWidget *holder = c->parentWidget();
                if (qobject_cast<QScrollArea *>(holder->parentWidget()))
                    break; // a scroll area's viewport
                // A card's shadow reaches past its cell on purpose.
                if (!holder->rect().contains(c->geometry().marginsRemoved(paintOverhang(c)))) {
                    out << QStringLiteral("%1 cut by %2").arg(name, holder->objectName());
                    break;
                }
            }
        }
        return out;
    }

private Q_SLOTS:
    void initTestCase() { Shots::prepareApp(); }

    // The pages a narrow window showed wider than itself: each asks no more
    // than the narrow window's width, nothing in it runs past the edge and
    // no text or button in it is cut.
    void narrowPagesFit_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<QStringList>("shown"); // what must be there before measuring
        QTest::newRow("home") << "home" << qint64(1) << QStringList{"advances", "monthly"};
        QTest::newRow("monthly payments") << "payments" << qint64(1) << QStringList{"rem_rent", "payCalendar", "payHistory"};
        QTest::newRow("daily payments") << "invoices" << qint64(1) << QStringList{"invGrid", "invStats"};
        // The cashier's dashboard with purchasing's notices, titles wrapped.
        QTest::newRow("cash desk") << "cash" << qint64(4) << QStringList{"invoiceNotices", "invNotice"};
    }
    void narrowPagesFit()
    {
        QFETCH(QString, page);
        QFETCH(qint64, employee);
        QFETCH(QStringList, shown);
        DemoScope demo;
        QVERIFY(demo.signIn(employee));
        std::unique_ptr<QWidget> screen;
        if (page == QLatin1String("cash"))
            screen = std::make_unique<CashScreen>([](const QString &) {});
        else if (page == QLatin1String("home"))
            screen = std::make_unique<HomeScreen>([](const QString &) {}, QStringLiteral("Айдар Сеитов"));
        else if (page == QLatin1String("payments"))
            screen = std::make_unique<PaymentsScreen>();
        else
            screen = std::make_unique<InvoicesScreen>();
        screen->resize(Shots::narrow);
        screen->show();
        QVERIFY(waitUntil([&] {
            return std::all_of(shown.begin(), shown.end(),
                               [&](const QString &key) {
                                   const QWidget *block = screen->findChild<QWidget *>(key);
                                   return block && block->isVisibleTo(screen.get());
                               });
        }));
        QCoreApplication::processEvents();
        QVERIFY2(screen->minimumSizeHint().width() <= Shots::narrow.width(),
                 qPrintable(QString::number(screen->minimumSizeHint().width())));
        QTRY_COMPARE(screen->width(), Shots::narrow.width());
        QTRY_VERIFY2_WITH_TIMEOUT(overflowing(screen.get()).isEmpty(),
                                  qPrintable(overflowing(screen.get()).join(QStringLiteral("; "))), 15000);
        const QImage shot = Shots::take(screen.get(), page + QStringLiteral("-fits-narrow"), Shots::narrow);
        QVERIFY(Shots::inkRatio(shot) > 0.002);
        // Each named block brought into view, to look at it whole.
        for (const QString &key : shown) {
            QWidget *block = screen->findChild<QWidget *>(key);
            for (QScrollArea *area : screen->findChildren<QScrollArea *>())
                if (area->widget() && area->widget()->isAncestorOf(block))
                    area->ensureWidgetVisible(block, 0, 0);
            const QImage part = Shots::take(screen.get(), page + QStringLiteral("-fits-narrow-") + key, Shots::narrow);
            QVERIFY(Shots::inkRatio(part) > 0.002);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(clipped(screen.get()).isEmpty(),
                                  qPrintable(clipped(screen.get()).join(QStringLiteral("; "))), 15000);
    }

    // The same pages inside the narrow window's frame, opened from its tabs
    // as people do: built in the frame's stack before they are shown.
    void narrowFramePagesWhole_data()
    {
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("narrowed"); // opened wide, then the window narrowed
        for (const bool narrowed : {false, true}) {
            const char *how = narrowed ? "narrowed" : "narrow";
            QTest::addRow("cash desk %s", how) << qint64(4) << "orvo" << "CashScreen" << QStringList{"invoiceNotices"}
                                               << narrowed;
            QTest::addRow("daily payments %s", how) << qint64(1) << "invoices" << "invoicesScreen"
                                                    << QStringList{"invStats", "invGrid"} << narrowed;
        }
    }
    void narrowFramePagesWhole()
    {
        QFETCH(qint64, employee);
        QFETCH(QString, section);
        QFETCH(QString, page);
        QFETCH(QStringList, shown);
        QFETCH(bool, narrowed);
        DemoScope demo;
        demo.onDevice(employee);
        TilloraApp app;
        app.resize(narrowed ? Shots::wide : Shots::narrow);
        app.show();
        QVERIFY(waitUntil([&] { return settled(app) && frameOf(app)->wide() == narrowed; }));
        frameOf(app)->go(section);
        if (narrowed) {
            QVERIFY(waitUntil([&] {
                const QWidget *screen = app.findChild<QWidget *>(page);
                return screen && screen->isVisible() && screen->findChild<QWidget *>(shown.first())
                       && screen->findChild<QWidget *>(shown.first())->isVisible();
            }));
            app.resize(Shots::narrow);
            QVERIFY(waitUntil([&] { return !frameOf(app)->wide(); }));
        }
        QWidget *screen = nullptr;
        QVERIFY(waitUntil([&] {
            screen = app.findChild<QWidget *>(page);
            return screen && screen->isVisible()
                   && std::all_of(shown.begin(), shown.end(), [&](const QString &key) {
                          const QWidget *block = screen->findChild<QWidget *>(key);
                          return block && block->isVisible();
                      });
        }));
        const QImage shot = Shots::take(&app, QStringLiteral("frame-") + section + (narrowed ? QStringLiteral("-narrowed") : QStringLiteral("-narrow")), Shots::narrow);
        QVERIFY(Shots::inkRatio(shot) > 0.002);
        QTRY_VERIFY2_WITH_TIMEOUT(clipped(screen).isEmpty(), qPrintable(clipped(screen).join(QStringLiteral("; "))),
                                  15000);
    }

    void frame_data()
    {
        QTest::addColumn<qint64>("employee");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("first");
        QTest::newRow("owner") << qint64(1) << "frame-owner" << "home";
        QTest::newRow("cashier") << qint64(4) << "frame-cashier" << "orvo";
    }
    void frame()
    {
        QFETCH(qint64, employee);
        QFETCH(QString, name);
        QFETCH(QString, first);
        DemoScope demo;
        demo.onDevice(employee);
        TilloraApp app;
        QVERIFY(waitUntil([&] { return settled(app); }));
        QCOMPARE(frameOf(app)->shown(), first);
        TL_SHOTS(&app, name);
    }

    void more()
    {
        DemoScope demo;
        demo.onDevice(4);
        TilloraApp app;
        QVERIFY(waitUntil([&] { return settled(app); }));
        app.resize(Shots::narrow);
        app.show();
        QVERIFY(waitUntil([&] { return !frameOf(app)->wide(); }));
        frameOf(app)->openMore();
        const QImage shot = Shots::take(&app, QStringLiteral("frame-more-narrow"), Shots::narrow);
        QVERIFY(Shots::inkRatio(shot) > 0.002);
        QVERIFY(app.findChild<QWidget *>(QStringLiteral("more_debts")));

        // Scrolled down to the account panel.
        auto *panel = app.findChild<QWidget *>(QStringLiteral("accountPanel"));
        QVERIFY(panel);
        auto *scroll = qobject_cast<QScrollArea *>(app.findChild<QWidget *>(QStringLiteral("moreScreen"))
                                                       ->findChild<QScrollArea *>());
        QVERIFY(scroll);
        scroll->ensureWidgetVisible(panel->findChild<QWidget *>(QStringLiteral("logoutAll")));
        const QImage account = Shots::take(&app, QStringLiteral("frame-more-account-narrow"), Shots::narrow);
        QVERIFY(Shots::inkRatio(account) > 0.002);
    }
};

QTEST_MAIN(TestShotsFrame)
#include "tst_shots_frame.moc"
