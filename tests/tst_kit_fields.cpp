// The kit's fields and words: the floating-label field's example never lies
// under the resting label, an emoji no font draws becomes words, and Qt's
// own texts speak Russian; a value box turns with the wheel only when it has
// the focus; a list that scrolls inside a sheet shows the sheet, not the
// page; a form's message goes when the user changes a field.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QMenu>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <functional>
#include <memory>

#include "core/platform.h"
#include "support/test_scope.h"
#include "widgets/app_theme.h"
#include "widgets/form_fields.h"
#include "widgets/icons.h"
#include "widgets/sheet.h"
#include "widgets/sheet_form.h"

class TestKitFields : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Tl::applyTheme(*qApp);
        // A steady caret, so two pictures of one focused field can match.
        QApplication::setCursorFlashTime(0);
    }

    // Each state is drawn with and without the example: the two pictures
    // differ exactly when the example shows.
    void exampleOnlyOnceLabelRisen_data()
    {
        QTest::addColumn<bool>("focused");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("shown");
        QTest::newRow("at rest, empty: the label stands alone") << false << QString() << false;
        QTest::newRow("focused, empty: the example under the risen label") << true << QString() << true;
        QTest::newRow("filled, not focused: the text alone") << false << QStringLiteral("Арман") << false;
        QTest::newRow("focused and filled: the text alone") << true << QStringLiteral("Арман") << false;
    }
    void exampleOnlyOnceLabelRisen()
    {
        QFETCH(bool, focused);
        QFETCH(QString, typed);
        QFETCH(bool, shown);
        TestScope scope;
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *field = new FloatingField(QStringLiteral("Имя клиента *"));
        auto *other = new QLineEdit; // somewhere else for the focus to be
        column->addWidget(field);
        column->addWidget(other);
        window.resize(360, 160);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        (focused ? static_cast<QWidget *>(field) : other)->setFocus();
        QTRY_VERIFY(focused ? field->hasFocus() : other->hasFocus());
        field->setText(typed);
        QCOMPARE(field->floating(), focused || !typed.isEmpty());

        field->setPlaceholderText(QString());
        const QImage plain = field->grab().toImage();
        field->setPlaceholderText(QStringLiteral("Например: Арман"));
        QCOMPARE(field->placeholderText(), QStringLiteral("Например: Арман"));
        const QImage withExample = field->grab().toImage();
        QCOMPARE(withExample != plain, shown);
    }

    // A field with an icon at one end (the search glass) paints its label
    // and its example beside the icon, never over it: what the label and
    // the example add to the picture lies outside the icon's place.
    void iconLeavesTheLabelClear_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("focused");
        QTest::newRow("in front, at rest") << int(QLineEdit::LeadingPosition) << false;
        QTest::newRow("in front, focused with the example") << int(QLineEdit::LeadingPosition) << true;
        QTest::newRow("at the end, at rest") << int(QLineEdit::TrailingPosition) << false;
        QTest::newRow("at the end, focused with the example") << int(QLineEdit::TrailingPosition) << true;
    }
    void iconLeavesTheLabelClear()
    {
        QFETCH(int, position);
        QFETCH(bool, focused);
        TestScope scope;
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        const QString label = QStringLiteral("Номер ПК или имя гостя, телефон, логин и ещё немного слов");
        auto *field = new FloatingField(label);
        field->addAction(kitIcon(QStringLiteral("search"), Tl::muted), QLineEdit::ActionPosition(position));
        auto *other = new QLineEdit;
        column->addWidget(field);
        column->addWidget(other);
        window.resize(300, 160);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        (focused ? static_cast<QWidget *>(field) : other)->setFocus();
        QTRY_VERIFY(focused ? field->hasFocus() : other->hasFocus());
        QToolButton *icon = nullptr;
        for (QToolButton *b : field->findChildren<QToolButton *>())
            if (!b->isHidden())
                icon = b;
        QVERIFY(icon);
        field->setLabel(QString());
        field->setPlaceholderText(QString());
        const QImage bare = field->grab().toImage();
        field->setLabel(label);
        field->setPlaceholderText(QStringLiteral("Например: 12, Арман, +7 701 …, и ещё немного слов"));
        const QImage dressed = field->grab().toImage();
        QCOMPARE(dressed.size(), bare.size());
        const qreal ratio = dressed.devicePixelRatio();
        int ink = 0;
        for (int y = 0; y < dressed.height(); ++y)
            for (int x = 0; x < dressed.width(); ++x)
                if (dressed.pixel(x, y) != bare.pixel(x, y)) {
                    ++ink;
                    const QPoint at(int(x / ratio), int(y / ratio));
                    QVERIFY2(!icon->geometry().contains(at),
                             qPrintable(QStringLiteral("text at %1,%2 under the icon at %3,%4 %5×%6")
                                            .arg(at.x()).arg(at.y())
                                            .arg(icon->x()).arg(icon->y())
                                            .arg(icon->width()).arg(icon->height())));
                }
        QVERIFY(ink > 0);
    }

    // A control whose emoji cannot be drawn says it in words. The emoji font
    // itself comes with scripts/deps.sh, so the emoji row holds there.
    void emojiFallsBackToWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("words") << QStringLiteral("Угостил") << true;
        QTest::newRow("emoji with the emoji font") << QStringLiteral("🎁") << true;
        QTest::newRow("a character no font has") << QString::fromUcs4(U"\U0010FFFD") << false;
        QTest::newRow("words with one such character") << QStringLiteral("Угостил ") + QString::fromUcs4(U"\U0010FFFD")
                                                      << false;
    }
    void emojiFallsBackToWords()
    {
        QFETCH(QString, text);
        QFETCH(bool, drawn);
        const QFont font = Tl::Text::buttonCompact.font();
        QCOMPARE(fontDraws(font, text), drawn);
        QCOMPARE(emojiOr(font, text, QStringLiteral("Угостил")), drawn ? text : QStringLiteral("Угостил"));
    }

    // Scrolling a form over a box must not change what it holds: without the
    // focus the wheel scrolls the page and the box keeps its value and stays
    // unfocused; with the focus the box turns and the page stays.
    void wheelTurnsOnlyFocusedBox_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("focused");
        for (const char *kind : {"combo", "spin", "date", "slider"}) {
            QTest::addRow("%s, not focused: the page scrolls", kind) << QString::fromLatin1(kind) << false;
            QTest::addRow("%s, focused: the box turns", kind) << QString::fromLatin1(kind) << true;
        }
    }
    void wheelTurnsOnlyFocusedBox()
    {
        QFETCH(QString, kind);
        QFETCH(bool, focused);
        TestScope scope;
        QWidget window;
        auto *outer = new QVBoxLayout(&window);
        auto *other = new QLineEdit; // somewhere else for the focus to be
        auto *scroll = new QScrollArea;
        outer->addWidget(other);
        outer->addWidget(scroll);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->addSpacing(400);
        QWidget *box = nullptr;
        std::function<QString()> value;
        if (kind == QLatin1String("combo")) {
            auto *combo = new QComboBox;
            combo->addItems({QStringLiteral("за ноябрь 2026"), QStringLiteral("за декабрь 2026"),
                             QStringLiteral("за январь 2027")});
            combo->setCurrentIndex(1);
            box = combo;
            value = [combo] { return combo->currentText(); };
        } else if (kind == QLatin1String("spin")) {
            auto *spin = new QSpinBox;
            spin->setRange(0, 100);
            spin->setValue(50);
            box = spin;
            value = [spin] { return spin->text(); };
        } else if (kind == QLatin1String("date")) {
            auto *date = new QDateEdit(QDate(2026, 11, 15));
            box = date;
            value = [date] { return date->date().toString(Qt::ISODate); };
        } else {
            auto *slider = new QSlider(Qt::Horizontal);
            slider->setRange(0, 100);
            slider->setValue(50);
            box = slider;
            value = [slider] { return QString::number(slider->value()); };
        }
        column->addWidget(box);
        column->addSpacing(400);
        scroll->setWidget(content);
        scroll->setWidgetResizable(true);
        window.resize(360, 260);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The offscreen platform activates a window only when told.
        QApplication::setActiveWindow(&window);
        QTRY_VERIFY(window.isActiveWindow());
        scroll->ensureWidgetVisible(box);
        (focused ? box : static_cast<QWidget *>(other))->setFocus();
        QTRY_VERIFY(focused ? box->hasFocus() : other->hasFocus());

        const QString before = value();
        const int scrolledBefore = scroll->verticalScrollBar()->value();
        QVERIFY(scrolledBefore < scroll->verticalScrollBar()->maximum());
        // The wheel lands on what is under the pointer (a spin box's editor),
        // and as the window system's own event, so Qt hands it on and gives
        // the wheel focus as it would.
        const QPoint middle = box->rect().center();
        QWidget *under = box->childAt(middle) ? box->childAt(middle) : box;
        const QPointF at = under->mapFrom(box, middle);
        QWheelEvent wheel(at, under->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        QApplication::sendEvent(under, &wheel);

        QCOMPARE(value() != before, focused);
        QCOMPARE(box->hasFocus(), focused);
        QCOMPARE(scroll->verticalScrollBar()->value() > scrolledBefore, !focused);
    }

    void messageGoesWithChange_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("gone");
        QTest::newRow("typing in the named field") << "type amount" << true;
        QTest::newRow("typing in another field") << "type note" << true;
        QTest::newRow("another chip") << "chip" << true;
        QTest::newRow("a pick in a list") << "combo" << true;
        QTest::newRow("a tick") << "tick" << true;
        QTest::newRow("the code refills a field") << "set text" << false;
        QTest::newRow("the code picks for the user") << "set combo" << false;
        QTest::newRow("nothing changed") << "none" << false;
    }
    void messageGoesWithChange()
    {
        QFETCH(QString, how);
        QFETCH(bool, gone);
        TestScope scope;
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *form = new SheetForm(QStringLiteral("Перевод"), QStringLiteral("Перевести"));
        auto *amount = new QLineEdit;
        auto *note = new QLineEdit;
        auto *chips = new PickChips({{QStringLiteral("kaspi"), QStringLiteral("Kaspi")},
                                     {QStringLiteral("cash"), QStringLiteral("Наличные")}},
                                    QStringLiteral("cash"));
        auto *combo = new QComboBox;
        combo->addItems({QStringLiteral("Сейф"), QStringLiteral("Конверт")});
        auto *tick = new QCheckBox(QStringLiteral("Закрыть месяц"));
        form->addField(amount, QStringLiteral("amount"));
        form->addField(note);
        form->addField(chips);
        form->addField(combo);
        form->addField(tick);
        form->setOnSubmit([]() -> QCoro::Task<std::optional<Refusal>> {
            co_return Refusal(QStringLiteral("В кассе нет столько наличных"), QStringLiteral("amount"));
        });
        column->addWidget(form);
        window.resize(480, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        QTRY_VERIFY(window.isActiveWindow());
        form->submit();
        QTRY_COMPARE(form->error().value_or(QString()), QStringLiteral("В кассе нет столько наличных"));

        if (how == "type amount") {
            amount->setFocus();
            QTest::keyClicks(amount, "5");
        } else if (how == "type note") {
            note->setFocus();
            QTest::keyClicks(note, "z"); // a letter the test's keyboard has
        } else if (how == "chip") {
            chips->chip(QStringLiteral("kaspi"))->click();
        } else if (how == "combo") {
            combo->setCurrentIndex(1);
            Q_EMIT combo->activated(1);
        } else if (how == "tick") {
            tick->click();
        } else if (how == "set text") {
            amount->setText(QStringLiteral("1 000"));
        } else if (how == "set combo") {
            combo->setCurrentIndex(1);
        }
        QCOMPARE(!form->error().has_value(), gone);
        QCOMPARE(form->findChild<QLabel *>(QStringLiteral("sheetError")) == nullptr, gone);
        // The next refusal shows again, and a change ends it again.
        form->submit();
        QTRY_VERIFY(form->error().has_value());
        tick->click();
        QVERIFY(!form->error().has_value());
    }

    // A check given the width it asks for keeps its text on one line: the
    // width is measured as the wrapping measures it, so a fraction of a pixel
    // never sends the last word down («Показать / архив» beside the staff's
    // chips at 400 px).
    void checkFitsOneLineAtItsWidth_data()
    {
        QTest::addColumn<QString>("text");
        for (const char *text : {"Показать архив", "Оплатить полностью", "Закрыть месяц", "Переменная сумма",
                                 "Всё равно отметить", "Большая задача", "Я уверен", "Показать удалённые",
                                 "Клиент ушёл", "Есть чек", "Отправить директору", "Без сдачи"})
            QTest::newRow(text) << QString::fromUtf8(text);
    }
    void checkFitsOneLineAtItsWidth()
    {
        QFETCH(QString, text);
        WrapCheck check(text);
        check.ensurePolished();
        QCOMPARE(check.heightForWidth(check.sizeHint().width()), check.heightForWidth(10000));
    }

    // A field's own menu (cut, copy, paste) speaks the app's language.
    void contextMenuInRussian()
    {
        QVERIFY2(installToolkitRussian(), "qtbase_ru missing: scripts/deps.sh installs qt6-translations-l10n");
        FloatingField field(QStringLiteral("Комментарий"));
        field.setText(QStringLiteral("текст"));
        field.selectAll();
        std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList texts;
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                texts << a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
        QVERIFY2(texts.contains(QStringLiteral("Копировать")), qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY2(!texts.contains(QStringLiteral("Copy")), qPrintable(texts.join(QLatin1Char('|'))));
    }

};

QTEST_MAIN(TestKitFields)
#include "tst_kit_fields.moc"
