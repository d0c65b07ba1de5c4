#include "card/transient_messages.h"
#include "offscreen_view.h"
#include "shell/symbol_font.h"
#include "support/glyph_ink.h"
#include "support/virtual_clock.h"

#include <QFile>
#include <QFontInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

using namespace std::chrono_literals;

namespace {
const QString shippedFamily = QStringLiteral("Velmora Symbols");
const QColor stopRed(0xDC, 0x26, 0x26); // Theme.red600

// The symbols the build found in the views' sources and put into the font.
QList<char32_t> shippedSymbols() {
    QList<char32_t> symbols;
    QFile list(QStringLiteral(VELMORA_SYMBOL_LIST));
    if (!list.open(QIODevice::ReadOnly))
        return symbols;
    while (!list.atEnd())
        symbols.append(list.readLine().split(' ').value(0).toUInt(nullptr, 16));
    return symbols;
}

// The family whose glyph draws `symbol` in `font`, as a label lays its text out; empty for the
// box of a glyph that no font has.
QString familyDrawing(char32_t symbol, const QFont& font) {
    QTextLayout layout(QString::fromUcs4(&symbol, 1), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1 || runs[0].glyphIndexes().value(0) == 0)
        return {};
    return runs[0].rawFont().familyName();
}
} // namespace

// The views' symbols drawn on a machine whose fonts have none of them (the test's own
// fontconfig setup, as Wine's fonts or a minimal Linux system): they come from the font the app
// ships, in the labels that name a family of their own too, and the screen shows its glyphs.
class SymbolFontViewTest : public QObject {
    Q_OBJECT

    VirtualClock m_clock;
    TransientMessages m_messages;
    std::unique_ptr<OffscreenView> m_view;
    QImage m_screenshot;

private slots:
    void initTestCase() {
        QVERIFY(SymbolFont::install(QStringLiteral(VELMORA_APP_ASSETS)));
        m_messages.show({QString::fromUtf8("🎉 สะสมแต้มออนไลน์สำเร็จ! คะแนนของคุณถูกเพิ่มแล้ว"),
                         TransientMessages::success, 4s, false, true});
        QString symbols;
        for (const char32_t symbol : shippedSymbols())
            symbols += QString::fromUcs4(&symbol, 1) + QLatin1Char(' ');
        m_view = std::make_unique<OffscreenView>(
            QStringLiteral("qrc:/velmora/test/SymbolsOnBackdrop.qml"),
            QVariantMap{{QStringLiteral("messages"), QVariant::fromValue<QObject*>(&m_messages)},
                        {QStringLiteral("symbols"), symbols}});
        QVERIFY(m_view->root());
        m_screenshot = QImage(m_view->screenshot(QStringLiteral("symbol_font")));
        QVERIFY(!m_screenshot.isNull());
    }

    void everySymbolComesFromTheLabelsFamilyOrTheShippedFont_data() {
        QTest::addColumn<QString>("label");
        QTest::newRow("stop button") << "stopOnlineText";
        QTest::newRow("message bar's check mark") << "transientMessageCheckMark";
        QTest::newRow("family of its own") << "elapsed";
        QTest::newRow("every symbol") << "allSymbols";
    }
    void everySymbolComesFromTheLabelsFamilyOrTheShippedFont() {
        QFETCH(QString, label);
        QQuickItem* item = m_view->item(label);
        QVERIFY(item);
        const QFont font = item->property("font").value<QFont>();
        const QRawFont own = QRawFont::fromFont(font);
        // The label's text keeps its own font, the fixed-width one where it names that.
        QVERIFY2(own.familyName() != shippedFamily, qPrintable(own.familyName()));
        QCOMPARE(QFontInfo(font).fixedPitch(), label == u"elapsed");
        const QList<char32_t> symbols = shippedSymbols();
        QVERIFY(symbols.contains(U'⏻') && symbols.contains(U'✔'));
        for (const char32_t symbol : symbols) {
            const QString expected =
                own.supportsCharacter(symbol) ? own.familyName() : shippedFamily;
            QVERIFY2(familyDrawing(symbol, font) == expected,
                     qPrintable(QString::fromUcs4(&symbol, 1) + QStringLiteral(" is drawn by '") +
                                familyDrawing(symbol, font) + QStringLiteral("', not ") +
                                expected));
        }
    }

    // The first glyph of the label on the screen has the shape of the shipped font's symbol.
    void theScreenShowsTheShippedGlyphs_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<char32_t>("symbol");
        QTest::addColumn<QColor>("background");
        QTest::newRow("⏻ of the stop button") << "stopOnlineText" << U'⏻' << stopRed;
        QTest::newRow("✔ of the message bar")
            << "transientMessageCheckMark" << U'✔' << QColor(TransientMessages::success);
    }
    void theScreenShowsTheShippedGlyphs() {
        QFETCH(QString, label);
        QFETCH(char32_t, symbol);
        QFETCH(QColor, background);
        QQuickItem* item = m_view->item(label);
        QVERIFY(item && item->isVisible());
        const QRect area =
            item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
        const GlyphInk shown = GlyphInk::firstIn(m_screenshot, area, background);
        const GlyphInk shipped = GlyphInk::drawn(
            SymbolFont::file(QStringLiteral(VELMORA_APP_ASSETS)), symbol,
            item->property("font").value<QFont>().pixelSize(), Qt::white, background);
        QVERIFY(!shipped.isEmpty());
        // The label's glyph stands at a fraction of a pixel, which moves an edge pixel here and
        // there; a box, or another font's glyph, is far from it.
        QVERIFY2(shown.likeness(shipped) > 0.7, qPrintable(shown.comparedWith(shipped)));
    }
};

int main(int argc, char** argv) {
    // Before the application reads the machine's fonts.
    qputenv("FONTCONFIG_FILE", VELMORA_TEST_FONTCONFIG);
    QGuiApplication app(argc, argv);
    SymbolFontViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "symbol_font_view_test.moc"
