import QtQuick
import QtQuick.Controls.Material

// The app's page style and colours with one line of the card's Thai and Latin text, so that the
// same style and font files load.
Page {
    Material.theme: Material.Light
    Material.primary: "#0284C7"
    Material.accent: "#2563EB"
    Material.background: "#F1F5F9"

    Label {
        anchors.centerIn: parent
        text: "สมชาย ใจดี · VIP · 12,500 points"
        font.pixelSize: 18
    }
}
