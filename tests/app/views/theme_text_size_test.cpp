#include "offscreen_view.h"

#include <QFont>
#include <QGuiApplication>
#include <QTest>
#include <cmath>

// The views' text sizes follow the desktop's font: as written at its usual 9 pt (and below it),
// larger by as much as a larger desktop font is.
class ThemeTextSizeTest : public QObject {
    Q_OBJECT

    QFont m_startFont;

private slots:
    void initTestCase() {
        m_startFont = QGuiApplication::font();
        qInfo() << "the platform's font" << m_startFont;
    }
    void cleanup() { QGuiApplication::setFont(m_startFont); }

    void textSizesFollowTheDesktopsFont_data() {
        QTest::addColumn<double>("points");
        QTest::addColumn<int>("title");
        QTest::newRow("the usual 9 pt") << 9.0 << 19;
        QTest::newRow("a smaller 8 pt") << 8.0 << 19;
        QTest::newRow("a larger 13.5 pt") << 13.5 << 29;
        QTest::newRow("twice as large") << 18.0 << 38;
    }
    void textSizesFollowTheDesktopsFont() {
        QFETCH(double, points);
        QFETCH(int, title);
        QFont desktop = QGuiApplication::font();
        desktop.setPointSizeF(points);
        QGuiApplication::setFont(desktop);
        OffscreenView view("Update/VersionUpdateScreen.qml", {{"forced", true}});
        QVERIFY(view.item("updateTitle"));
        QCOMPARE(view.item("updateTitle")->property("font").value<QFont>().pixelSize(), title);

        // And a change of the desktop's font while the view is shown.
        desktop.setPointSizeF(points * 2);
        QGuiApplication::setFont(desktop);
        QTRY_COMPARE(view.item("updateTitle")->property("font").value<QFont>().pixelSize(),
                     int(std::lround(19 * std::max(1.0, points * 2 / 9))));
    }
};

QTEST_MAIN(ThemeTextSizeTest)
#include "theme_text_size_test.moc"
