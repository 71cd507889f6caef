// The kit's small blocks: money texts, initials, toasts, placeholders, icons
// and press feedback.

#include <QApplication>
#include <QSignalSpy>
#include <QGraphicsOpacityEffect>
#include <QRegularExpression>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

#include "core/formats.h"
#include "core/motion.h"
#include "core/platform.h"
#include "core/theme.h"
#include "support/poll_beat.h"
#include "support/screenshots.h"
#include "support/test_scope.h"
#include "widgets/avatar.h"
#include "widgets/btn.h"
#include "widgets/button_styles.h"
#include "widgets/async_view.h"
#include "widgets/cards.h"
#include "widgets/confirm_dialog.h"
#include "widgets/icons.h"
#include "widgets/money_text.h"
#include "widgets/news_toast.h"
#include "widgets/page_tabs.h"
#include "widgets/pressable.h"
#include "widgets/sheet_form.h"
#include "widgets/skeleton.h"
#include "widgets/tiles.h"
#include "widgets/toast.h"

namespace {
const QString T = QString(QChar(0x20B8));
const QString M = QString(QChar(0x2212));
} // namespace

class TestKitBlocks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Shots::prepareApp(); }
    // The motion policy belongs to a scope: a fresh one per test.
    void init() { _scope.emplace(); }
    void cleanup() { _scope.reset(); }

    void moneySpanParts()
    {
        // Only the sign: small sign and an empty tail.
        auto parts = moneySpan(T, TextStyle{});
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0].text, T);
        QCOMPARE(parts[1].text, QString());
        // A style without colour or size: white at 62 %, 14 × 0.74 high, weight 400.
        QCOMPARE(parts[0].style.size, 14 * 0.74);
        QCOMPARE(parts[0].style.weight, QFont::Normal);
        QCOMPARE(parts[0].style.color->rgb(), QColor(Qt::white).rgb());
        QVERIFY(qAbs(parts[0].style.color->alphaF() - 0.62) < 0.01);
        // Digits without the sign: one plain part.
        parts = moneySpan(QStringLiteral("1 200"), TextStyle{20, QFont::Bold, Tl::red});
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts[0].style.color, std::optional<QColor>(Tl::red));
        // Two signs: only the first is small; the text before it stays.
        parts = moneySpan(M + QStringLiteral(" ") + T + QStringLiteral(" 5 ") + T, TextStyle{20, QFont::Bold, Tl::red});
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts[0].text, M + QStringLiteral(" "));
        QCOMPARE(parts[1].style.size, 20 * 0.74);
        QCOMPARE(parts[2].text, QStringLiteral(" 5 ") + T);
        QCOMPARE(parts[2].style.size, 20.0);
    }

    void tone_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tone");
        QTest::newRow("negative money") << money(-5000) << "red";
        QTest::newRow("negative after spaces") << QStringLiteral("   ") + money(-1) << "red";
        QTest::newRow("hyphen minus") << QStringLiteral("-") + T + QStringLiteral(" 5") << "red";
        QTest::newRow("signed plus") << signedMoney(250) << "green";
        QTest::newRow("unsigned money") << money(250) << "none";
        QTest::newRow("minus without tenge") << M + QStringLiteral("500") << "none";
        QTest::newRow("empty") << QString() << "none";
    }
    void tone()
    {
        QFETCH(QString, text);
        QFETCH(QString, tone);
        const auto c = moneyTone(text);
        const QString got = !c ? QStringLiteral("none") : *c == Tl::red ? QStringLiteral("red")
                          : *c == Tl::green ? QStringLiteral("green") : c->name();
        QCOMPARE(got, tone);
    }

    void zero_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("zero");
        QTest::newRow("formatted zero") << money(0) << true;
        QTest::newRow("negative zero") << M + QStringLiteral(" ") + T + QStringLiteral(" 0") << true;
        QTest::newRow("sign alone") << T << true;
        QTest::newRow("ten") << money(10) << false;
        QTest::newRow("hundred thousand") << money(100000) << false;
        QTest::newRow("bare zero") << QStringLiteral("0") << false;
    }
    void zero()
    {
        QFETCH(QString, text);
        QFETCH(bool, zero);
        QCOMPARE(isZeroMoney(text), zero);
    }

    // Columns of amounts line up: every digit takes the same cell.
    void moneyDigitsAreEqualWidth()
    {
        const TextStyle style{16, QFont::Bold, {}};
        QCOMPARE(moneyTextWidth(money(111111), style), moneyTextWidth(money(888888), style));
        QCOMPARE(moneyTextWidth(money(1000), style), moneyTextWidth(money(9474), style));
        QVERIFY(moneyTextWidth(money(10000), style) > moneyTextWidth(money(1000), style));
        MoneyText a(money(11), style), b(money(80), style);
        QCOMPARE(a.sizeHint(), b.sizeHint());
    }

    void avatarInitial_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << QString() << "?";
        QTest::newRow("cyrillic") << QStringLiteral("анна") << QStringLiteral("А");
        QTest::newRow("emoji") << QStringLiteral("🎮 Клуб") << QStringLiteral("🎮");
        QTest::newRow("flag") << QStringLiteral("🇰🇿") << QStringLiteral("🇰🇿");
        QTest::newRow("combining") << QStringLiteral("e\u0301lise") << QStringLiteral("E\u0301");
    }
    void avatarInitial()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(Avatar(name, 40).shown(), shown);
    }

    void emoIcons_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("icon");
        QTest::newRow("cash") << QStringLiteral("💵") << "payments";
        QTest::newRow("office") << QStringLiteral("🏢") << "inventory_2";
        QTest::newRow("bank") << QStringLiteral("🏦") << "account_balance";
        QTest::newRow("bed") << QStringLiteral("🛏") << "king_bed";
        QTest::newRow("card") << QStringLiteral("💳") << "credit_card";
        QTest::newRow("phone") << QStringLiteral("📱") << "smartphone";
        QTest::newRow("other") << QStringLiteral("💵💵") << "account_balance_wallet";
        QTest::newRow("empty") << QString() << "account_balance_wallet";
    }
    void emoIcons()
    {
        QFETCH(QString, tag);
        QFETCH(QString, icon);
        QCOMPARE(emoIcon(tag), icon);
        QVERIFY(hasKitIcon(icon));
        QVERIFY(!kitIcon(icon).pixmap(16, 16).isNull());
    }

    // A second toast replaces the first at once and gets its own full time.
    // Names and notes come from people and the back end: every kit label
    // shows them as typed, never as markup.
    void userTextIsNeverMarkup_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("bold tag") << QStringLiteral("<b>Аренда</b>");
        QTest::newRow("image tag") << QStringLiteral("<img src=\"file:///etc/passwd\"> Касса");
        QTest::newRow("escaped lt") << QStringLiteral("&lt;3 и &amp;");
        QTest::newRow("html document") << QStringLiteral("<html><body><h1>Вася</h1></body></html>");
    }
    void userTextIsNeverMarkup()
    {
        QFETCH(QString, text);
        // What the label puts on screen: its text as markup when it reads it so.
        const auto shown = [](const QLabel *l) {
            const bool rich = l->textFormat() == Qt::RichText
                              || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
            if (!rich)
                return l->text();
            QTextDocument doc;
            doc.setHtml(l->text());
            return doc.toPlainText();
        };
        QWidget window;
        auto *column = new QVBoxLayout(&window);

        auto *sheet = new SheetForm(text, QStringLiteral("Сохранить"));
        sheet->setSubtitle(text);
        column->addWidget(sheet);
        auto *card = new InfoCard(text);
        card->setSubtitle(text);
        column->addWidget(card);
        auto *error = new ErrorRetry(text);
        column->addWidget(error);
        auto *ask = new ConfirmDialog(ConfirmAsk{.title = text, .text = text});
        column->addWidget(ask);
        auto *tile = new MoneyStat(text, 500);
        column->addWidget(tile);
        window.show();
        toast(&window, text);

        const QList<QPair<QString, const QLabel *>> labels{
            {"sheet title", sheet->findChild<QLabel *>("sheetTitle")},
            {"sheet subtitle", sheet->findChild<QLabel *>("sheetSubtitle")},
            {"card title", card->findChild<QLabel *>("cardTitle")},
            {"card subtitle", card->findChild<QLabel *>("cardSubtitle")},
        };
        for (const auto &[where, label] : labels) {
            QVERIFY2(label, qPrintable(where));
            QVERIFY2(shown(label) == text, qPrintable(where + ": " + shown(label)));
        }
        const auto holds = [&](const QWidget *w) {
            for (const QLabel *l : w->findChildren<QLabel *>())
                if (shown(l).contains(text))
                    return true;
            return false;
        };
        QVERIFY2(holds(error), "error card");
        QVERIFY2(holds(ask), "confirm title");
        Toast *shownToast = Toast::current(&window);
        QVERIFY(shownToast);
        QCOMPARE(shownToast->text(), text);
        QVERIFY2(holds(shownToast), "toast");
        // A tile paints its label as plain text.
        QCOMPARE(tile->label(), text);
    }

    void toastReplaces()
    {
        QWidget window;
        window.resize(800, 600);
        auto *screen = new QWidget(&window);
        window.show();
        toast(screen, QStringLiteral("Первый"));
        QPointer<Toast> first = Toast::current(&window);
        QVERIFY(first);
        QCOMPARE(first->text(), QStringLiteral("Первый"));
        // It stays up well past a glance.
        QVERIFY(!waitUntil([&] { return Toast::current(&window) != first; }, 1500));
        toast(screen, QStringLiteral("Второй"));
        QPointer<Toast> second = Toast::current(&window);
        QVERIFY(second && second != first);
        QVERIFY(!first || !first->isVisible());
        // The screen that raised it may go; the toast stays with the window.
        delete screen;
        QVERIFY(!waitUntil([&] { return Toast::current(&window) != second; }, 1500));
        QVERIFY(second && Toast::current(&window) == second);
        QTRY_VERIFY(!Toast::current(&window));
        // Floating at the bottom, inside the window.
        toast(&window, QStringLiteral("Снова"));
        const QRect g = Toast::current(&window)->geometry();
        QVERIFY(g.bottom() < window.height() && g.bottom() > window.height() - 40);
    }

    // News from the background never cuts the person's own outcome short:
    // it waits, then each waiting one shows for its full time. Steps are
    // "own:<text>" or "news:<text>", all at once; shown lists the toasts
    // that follow one another on screen.
    void newsWaitsForTheOwnToast_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("news after an own outcome")
            << QStringList{"own:Пароль изменён", "news:Смена открыта", "news:Новый заказ"}
            << QStringList{"Пароль изменён", "Смена открыта", "Новый заказ"};
        QTest::newRow("own outcome over news") << QStringList{"news:Смена открыта", "own:Сохранено"}
                                               << QStringList{"Сохранено"};
        QTest::newRow("news over news") << QStringList{"news:Смена открыта", "news:Новый заказ"}
                                        << QStringList{"Новый заказ"};
        QTest::newRow("a second own outcome keeps the news waiting")
            << QStringList{"own:Записано", "news:Новый заказ", "own:Сохранено"}
            << QStringList{"Сохранено", "Новый заказ"};
        // What already waits, or stands on screen, is not said again later.
        QTest::newRow("the same news twice waits once")
            << QStringList{"own:Записано", "news:Новый заказ", "news:Новый заказ"}
            << QStringList{"Записано", "Новый заказ"};
        QTest::newRow("news the screen already says")
            << QStringList{"own:Смена открыта", "news:Смена открыта", "news:Новый заказ"}
            << QStringList{"Смена открыта", "Новый заказ"};
    }
    void newsWaitsForTheOwnToast()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, shown);
        QWidget window;
        window.resize(800, 600);
        window.show();
        for (const QString &step : steps) {
            const QString text = step.section(QLatin1Char(':'), 1);
            if (step.startsWith(QLatin1String("own:")))
                toast(&window, text);
            else
                newsToast(&window, text);
        }
        QStringList seen;
        QPointer<Toast> current = Toast::current(&window);
        while (current) {
            seen << current->text();
            // Each has its own time: the next takes its place only when its
            // stay ran out, never cutting it short. Told by the toast's own
            // timer, not the clock: what waits meanwhile leaves it standing,
            // and its stay's end (brought now) lets the next one in.
            auto *stay = current->findChild<QTimer *>(QStringLiteral("toastStay"));
            QVERIFY(stay && stay->isActive());
            QSignalSpy ranOut(stay, &QTimer::timeout);
            QCoreApplication::processEvents();
            QVERIFY2(Toast::current(&window) == current && ranOut.isEmpty(), qPrintable(seen.last()));
            QVERIFY(runOut(*stay));
            QVERIFY(waitUntil([&] { return Toast::current(&window) != current; }));
            QVERIFY2(ranOut.size() == 1, qPrintable(seen.last()));
            current = Toast::current(&window);
        }
        QCOMPARE(seen, shown);
    }

    // Effects inside effects (a button's glow on a tile or a sheet at rest, a
    // tile inside a page that fades in) paint with one painter, each where
    // its widget is: Qt's direct drawing of an effect leaves a nested one
    // unpainted ("one painter at a time") or at twice its offset.
    void nestedEffectsPaintInPlace_data()
    {
        QTest::addColumn<QString>("outer");
        QTest::addColumn<QString>("inner");
        QTest::newRow("alone") << "none" << "scale";
        QTest::newRow("resting effect over a resting one") << "scale" << "scale";
        QTest::newRow("resting effect over a plain widget") << "scale" << "none";
        QTest::newRow("fading page over a resting effect") << "fade" << "scale";
        QTest::newRow("pressed effect over a resting one") << "pressed" << "scale";
    }
    void nestedEffectsPaintInPlace()
    {
        QFETCH(QString, outer);
        QFETCH(QString, inner);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QPainter|paint device")));
        QWidget window;
        window.resize(300, 200);
        auto *page = new QWidget(&window);
        page->setGeometry(20, 20, 250, 160);
        auto *box = new QWidget(page);
        box->setGeometry(10, 10, 200, 140);
        auto *mark = new QWidget(box);
        mark->setGeometry(30, 40, 50, 30);
        mark->setAutoFillBackground(true);
        QPalette red = mark->palette();
        red.setColor(QPalette::Window, Tl::red);
        mark->setPalette(red);
        if (outer == QLatin1String("scale") || outer == QLatin1String("pressed")) {
            auto *effect = new ScaleEffect(box);
            box->setGraphicsEffect(effect);
            if (outer == QLatin1String("pressed"))
                effect->setScale(0.5);
        } else if (outer == QLatin1String("fade")) {
            auto *fade = new QGraphicsOpacityEffect(box);
            fade->setOpacity(0.999);
            box->setGraphicsEffect(fade);
        }
        if (inner == QLatin1String("scale"))
            mark->setGraphicsEffect(new ScaleEffect(mark));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage shot = window.grab().toImage();
        QRect seen;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (const QColor c = shot.pixelColor(x, y); c.red() > 200 && c.green() < 120)
                    seen |= QRect(x, y, 1, 1);
        // Where the mark is on screen (a pressed box shrinks it about its middle).
        QRect expected(mark->mapTo(&window, QPoint()), mark->size());
        if (outer == QLatin1String("pressed")) {
            const QPointF middle = QRectF(box->mapTo(&window, QPoint()), box->size()).center();
            expected = QRectF(middle + (QPointF(expected.topLeft()) - middle) * 0.5, QSizeF(expected.size()) * 0.5)
                           .toAlignedRect();
        }
        QVERIFY2(!seen.isEmpty(), "the mark was not painted");
        QVERIFY2((seen.topLeft() - expected.topLeft()).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("at %1,%2, expected %3,%4")
                                .arg(seen.x()).arg(seen.y()).arg(expected.x()).arg(expected.y())));
    }

    void pageSkeletonAdapts_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("page");
        QTest::addColumn<qreal>("bar");
        QTest::newRow("list slot") << QSize(500, 80) << false << 56.0;
        QTest::newRow("300 high") << QSize(500, 300) << false << 72.0;
        QTest::newRow("60 high") << QSize(500, 60) << false << 36.0;
        QTest::newRow("30 high") << QSize(500, 30) << false << 16.0;
        QTest::newRow("page narrow") << QSize(400, 700) << true << 96.0;
        QTest::newRow("too narrow for a page") << QSize(250, 700) << false << 72.0;
    }
    void pageSkeletonAdapts()
    {
        QFETCH(QSize, size);
        QFETCH(bool, page);
        QFETCH(qreal, bar);
        PageSkeleton s;
        s.resize(size);
        QCOMPARE(s.pageForm(), page);
        QCOMPARE(s.boxes().first().height(), bar);
        QCOMPARE(s.boxes().size(), page ? 4 : 1); // narrow page: header, 2 tiles, block
    }

    void pageSkeletonColumns()
    {
        PageSkeleton s;
        s.resize(1000, 700);
        const auto boxes = s.boxes();
        QCOMPARE(boxes.size(), 6);
        QCOMPARE(boxes[0].left(), 28.0);
        QCOMPARE(boxes[1].height(), 92.0);
        QCOMPARE(boxes[5].height(), 220.0);
        QCOMPARE(boxes[5].top(), 28.0 + 96 + 14 + 92 + 14);
        // A page in a list keeps its natural height and becomes one bar.
        QCOMPARE(s.sizeHint().height(), 80);
    }

    void pressableScales()
    {
        QWidget host;
        auto *tile = new QLabel(QStringLiteral("Плитка"), &host);
        tile->resize(120, 60);
        host.resize(200, 100);
        host.show();
        auto *press = Pressable::attach(tile);
        QTest::mousePress(tile, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(press->pressed());
        QTRY_COMPARE(press->scale(), 0.97);
        QTest::mouseRelease(tile, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(!press->pressed());
        QTRY_COMPARE(press->scale(), 1.0);
        QVERIFY(!tile->graphicsEffect()); // at rest it draws itself directly
        press->setEnabled(false);
        QTest::mousePress(tile, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(!press->pressed());
    }

    // Every filled button, whichever look it wears, glows while focused or
    // hovered, shrinks to 0.97 while pressed and lays the white 6 % over its
    // fill; disabled it does neither.
    void filledButtonsGlowAndPress_data()
    {
        QTest::addColumn<QString>("look");
        QTest::newRow("theme filled") << "filled";
        QTest::newRow("sign-in filled, 48 high") << "signin";
        QTest::newRow("solid red") << "solid";
        QTest::newRow("page button, primary") << "btn";
    }
    void filledButtonsGlowAndPress()
    {
        QFETCH(QString, look);
        QWidget host;
        host.resize(360, 160);
        auto *other = new QPushButton(QStringLiteral("Другая"), &host);
        other->setGeometry(10, 110, 100, 30);
        QAbstractButton *button = nullptr;
        if (look == QLatin1String("btn")) {
            button = new Btn(QStringLiteral("Открыть смену"), [] {}, {.primary = true}, &host);
        } else {
            auto *push = new QPushButton(QStringLiteral("Войти"), &host);
            if (look == QLatin1String("filled"))
                applyFilledButton(push);
            else if (look == QLatin1String("signin"))
                applyFilledButton(push, Tl::signinButtonHeight);
            else
                applySolidButton(push, Tl::red);
            applyFilledButton(push); // a second look keeps one glow and one press
            if (look == QLatin1String("solid"))
                applySolidButton(push, Tl::red);
            else if (look == QLatin1String("signin"))
                applyFilledButton(push, Tl::signinButtonHeight);
            button = push;
        }
        button->setGeometry(QRect(QPoint(40, 20), button->sizeHint()));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(button->findChildren<Pressable *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
        auto *glow = dynamic_cast<ButtonGlow *>(button->graphicsEffect());
        QVERIFY(glow);
        if (look == QLatin1String("signin"))
            QCOMPARE(button->sizeHint().height(), 48);
        else if (look != QLatin1String("btn"))
            QCOMPARE(button->sizeHint().height(), Tl::filledButtonHeight);

        // Focus lights it, losing focus puts it out.
        QVERIFY(!glow->glowing());
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        button->setFocus();
        QTRY_VERIFY(glow->glowing());
        other->setFocus();
        QTRY_VERIFY(!glow->glowing());

        // Pressed: scaled down through the same effect, highlight on.
        const QPoint mid = button->rect().center();
        const QColor rest = button->grab().toImage().pixelColor(mid);
        QTest::mousePress(button, Qt::LeftButton, {}, mid);
        QTRY_COMPARE(glow->scale(), Tl::pressScale);
        const QColor down = button->grab().toImage().pixelColor(mid);
        QVERIFY2(qAbs(down.red() - pressedFill(rest).red()) <= 2,
                 qPrintable(QStringLiteral("%1 → %2").arg(rest.name(), down.name())));
        QVERIFY(down.green() > rest.green());
        QTest::mouseRelease(button, Qt::LeftButton, {}, mid);
        QTRY_COMPARE(glow->scale(), 1.0);
        QVERIFY(button->graphicsEffect() == glow); // the glow stays at rest

        // Disabled: no press, no glow.
        button->setEnabled(false);
        QTest::mousePress(button, Qt::LeftButton, {}, mid);
        QVERIFY(!button->findChild<Pressable *>()->pressed());
        QCOMPARE(glow->scale(), 1.0);
        QVERIFY(!glow->glowing());
        QTest::mouseRelease(button, Qt::LeftButton, {}, mid);
    }

    // Figures and tiles draw the tenge sign small and soft; values of rows
    // and totals draw it as plain text, as big and bright as the digits.
    void tengeSignSmallOrPlain()
    {
        const TextStyle style{40, QFont::Normal, Tl::white};
        const auto ink = [&](TengeSign sign) {
            QImage img(120, 80, QImage::Format_RGB32);
            img.fill(Qt::black);
            QPainter p(&img);
            paintMoney(p, QRectF(0, 0, 120, 80), T, style, Qt::AlignLeft | Qt::AlignTop, sign);
            p.end();
            int brightest = 0, rows = 0;
            for (int y = 0; y < img.height(); ++y) {
                bool inked = false;
                for (int x = 0; x < img.width(); ++x) {
                    brightest = qMax(brightest, qRed(img.pixel(x, y)));
                    inked = inked || qRed(img.pixel(x, y)) > 40;
                }
                rows += inked;
            }
            return qMakePair(brightest, rows);
        };
        const auto small = ink(TengeSign::Small), plain = ink(TengeSign::Plain);
        QVERIFY2(plain.first > 240, qPrintable(QString::number(plain.first)));
        QVERIFY2(small.first < 0.7 * 255, qPrintable(QString::number(small.first)));
        QVERIFY2(small.second < plain.second * 0.85, qPrintable(QStringLiteral("%1 %2").arg(small.second).arg(plain.second)));
        QVERIFY(moneyTextWidth(money(1000), style, TengeSign::Plain) > moneyTextWidth(money(1000), style));

        // The kit's rows and revenue totals write it plain.
        InfoRow row(QStringLiteral("Погашено за смену"), money(7000));
        QCOMPARE(row.findChild<MoneyText *>(QStringLiteral("infoValue"))->tengeSign(), TengeSign::Plain);
        RevenueCard card(QStringLiteral("Общая выручка бар"), QStringLiteral("local_cafe"), 12000, std::nullopt);
        QCOMPARE(card.findChild<MoneyText *>(QStringLiteral("revenueTotal"))->tengeSign(), TengeSign::Plain);
    }

    // A tap reports the key and hushes figures; the strip waits for its owner
    // to select, then the pill glides (or jumps with motion off).
    void pageTabsStrip_data()
    {
        QTest::addColumn<bool>("motion");
        QTest::newRow("motion on") << true;
        QTest::newRow("motion off") << false;
    }
    void pageTabsStrip()
    {
        QFETCH(bool, motion);
        Motion::setOff(!motion);
        QWidget window;
        window.resize(1000, 200);
        auto *tabs = new PageTabs({{QStringLiteral("open"), QStringLiteral("Открытые")},
                                   {QStringLiteral("debts"), QStringLiteral("Долги")},
                                   {QStringLiteral("lost"), QStringLiteral("Находки")}},
                                  QStringLiteral("open"), false, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *open = tabs->findChild<QAbstractButton *>(QStringLiteral("tab_open"));
        auto *lost = tabs->findChild<QAbstractButton *>(QStringLiteral("tab_lost"));
        QVERIFY(open && lost);
        // First shown: the pill stands under the selected tab at once.
        QTRY_VERIFY(tabs->pillRect().has_value());
        QCOMPARE(*tabs->pillRect(), QRectF(open->geometry()));
        QVERIFY(!tabs->gliding());

        QSignalSpy changed(tabs, &PageTabs::changed);
        QTest::mouseClick(lost, Qt::LeftButton);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toString(), QStringLiteral("lost"));
        QVERIFY(Motion::quiet());
        QCOMPARE(tabs->selected(), QStringLiteral("open")); // waits for its owner

        tabs->setSelected(QStringLiteral("lost"));
        QCOMPARE(tabs->gliding(), motion);
        QTRY_COMPARE(*tabs->pillRect(), QRectF(lost->geometry()));

        // A key that is not a tab: the pill stays where it was.
        tabs->setSelected(QStringLiteral("gone"));
        QCOMPARE(*tabs->pillRect(), QRectF(lost->geometry()));
        Motion::setOff(false);
    }

    // The strip's box: 4 padding around the tabs, each tab followed by a 4
    // gap; tabs 36 high, 44 under the touch width.
    void pageTabsStripBox_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("tabHeight");
        QTest::newRow("desktop") << 1000 << 36;
        QTest::newRow("at 600") << 600 << 36;
        QTest::newRow("touch") << 599 << 44;
    }
    void pageTabsStripBox()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, tabHeight);
        QWidget window;
        window.resize(windowWidth, 200);
        auto *tabs = new PageTabs({{QStringLiteral("open"), QStringLiteral("Открытые")},
                                   {QStringLiteral("debts"), QStringLiteral("Долги")}},
                                  QStringLiteral("gone"), false, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *open = tabs->findChild<QAbstractButton *>(QStringLiteral("tab_open"));
        auto *debts = tabs->findChild<QAbstractButton *>(QStringLiteral("tab_debts"));
        auto *row = tabs->findChild<QWidget *>(QStringLiteral("tabRow"));
        QVERIFY(open && debts && row);
        QTRY_COMPARE(open->height(), tabHeight);
        QCOMPARE(open->geometry().topLeft(), QPoint(4, 4));
        QCOMPARE(debts->x(), open->geometry().right() + 1 + 4);
        QCOMPARE(row->width(), debts->geometry().right() + 1 + 4 + 4);
        QCOMPARE(row->height(), tabHeight + 8);
        // A selected key that is no tab: nothing measured, so no pill.
        QVERIFY(!tabs->pillRect());
    }

    // A strip of many tabs on a wide page shows every tab whole, also beside
    // a field that takes what is left (it was cut at a scroll area's own few
    // hundred pixels); only a window narrower than the strip scrolls it.
    void pageTabsStripWhole_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("besideField");
        QTest::addColumn<bool>("whole");
        QTest::newRow("wide, alone") << 1280 << false << true;
        QTest::newRow("wide, beside a search field") << 1280 << true << true;
        QTest::newRow("narrow, beside a search field") << 400 << true << false;
    }
    void pageTabsStripWhole()
    {
        QFETCH(int, windowWidth);
        QFETCH(bool, besideField);
        QFETCH(bool, whole);
        QWidget window;
        window.resize(windowWidth, 200);
        auto *row = new QHBoxLayout(&window);
        row->setContentsMargins(16, 16, 16, 16);
        auto *tabs = new PageTabs({{QStringLiteral("ops"), QStringLiteral("Кассовые операции")},
                                   {QStringLiteral("history"), QStringLiteral("История смены")},
                                   {QStringLiteral("count"), QStringLiteral("Пересчёт бара")},
                                   {QStringLiteral("close"), QStringLiteral("Закрытие смены")},
                                   {QStringLiteral("journal"), QStringLiteral("Журнал")}},
                                  QStringLiteral("ops"));
        row->addWidget(tabs);
        if (besideField) {
            auto *field = new QLineEdit;
            field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            row->addWidget(field, 1);
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *strip = tabs->findChild<QWidget *>(QStringLiteral("tabRow"));
        QTRY_VERIFY(strip->width() > 600);
        QCoreApplication::processEvents();
        QCOMPARE(tabs->scrollRange() == 0, whole);
        QCOMPARE(tabs->fadesRight(), !whole);
        QVERIFY(tabs->geometry().right() < window.width());
    }

    // Wider than a phone: the strip keeps to its place, closes its box at
    // the cut edge with a fade, scrolls by dragging (no tab is chosen by the
    // drag) and brings a chosen tab into view.
    void pageTabsStripOnAPhone()
    {
        QWidget window;
        window.resize(400, 300);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(16, 16, 16, 16);
        auto *tabs = new PageTabs({{QStringLiteral("ops"), QStringLiteral("Кассовые операции")},
                                   {QStringLiteral("history"), QStringLiteral("История смены")},
                                   {QStringLiteral("count"), QStringLiteral("Пересчёт бара")},
                                   {QStringLiteral("close"), QStringLiteral("Закрытие смены")}},
                                  QStringLiteral("ops"));
        column->addWidget(tabs);
        column->addStretch();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(tabs->scrollRange() > 0);
        QCOMPARE(tabs->width(), 400 - 32);
        QCOMPARE(tabs->scrollOffset(), 0);
        QVERIFY(tabs->fadesRight());
        QVERIFY(!tabs->fadesLeft());

        QSignalSpy changed(tabs, &PageTabs::changed);
        auto *history = tabs->tab(QStringLiteral("history"));
        const QPoint from = history->rect().center();
        const QPoint start = history->mapToGlobal(from);
        QTest::mousePress(history, Qt::LeftButton, {}, from);
        for (int dx = 10; dx <= 120; dx += 10) {
            const QPoint at = start - QPoint(dx, 0);
            QMouseEvent move(QEvent::MouseMove, history->mapFromGlobal(at), at, Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(history, &move);
        }
        QTest::mouseRelease(history, Qt::LeftButton, {}, history->mapFromGlobal(start - QPoint(120, 0)));
        QVERIFY(tabs->scrollOffset() > 0);
        QVERIFY(tabs->fadesLeft());
        QCOMPARE(changed.count(), 0);

        // A plain tap still chooses.
        QTest::mouseClick(history, Qt::LeftButton);
        QCOMPARE(changed.count(), 1);

        // The last tab chosen by its owner scrolls into view.
        tabs->setSelected(QStringLiteral("close"));
        QTRY_COMPARE(tabs->scrollOffset(), tabs->scrollRange());
        QVERIFY(!tabs->fadesRight());

        // Chosen on a wide window, it stays in view when the window narrows.
        window.resize(1000, 300);
        QTRY_COMPARE(tabs->scrollRange(), 0);
        window.resize(400, 300);
        QTRY_VERIFY(tabs->scrollRange() > 0);
        QTRY_COMPARE(tabs->scrollOffset(), tabs->scrollRange());
    }

    void pageTabsChips()
    {
        QWidget window;
        window.resize(400, 300);
        auto *tabs = new PageTabs({{QStringLiteral("day"), QStringLiteral("День")},
                                   {QStringLiteral("week"), QStringLiteral("Неделя")}},
                                  QStringLiteral("week"), true, &window);
        window.show();
        QSignalSpy changed(tabs, &PageTabs::changed);
        auto *day = tabs->findChild<QAbstractButton *>(QStringLiteral("tab_day"));
        QVERIFY(day);
        QTest::mouseClick(day, Qt::LeftButton);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toString(), QStringLiteral("day"));
        QVERIFY(!tabs->pillRect()); // chips have no pill
    }

private:
    std::optional<TestScope> _scope;
};

QTEST_MAIN(TestKitBlocks)
#include "tst_kit_blocks.moc"
