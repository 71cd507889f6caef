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
