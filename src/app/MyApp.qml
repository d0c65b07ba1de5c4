import QtQuick
import QtQuick.Controls.Material

Page {
    title: "Vexa Online"

    Material.theme: Material.Light
    Material.primary: "#0284C7"
    Material.accent: "#2563EB"
    Material.background: "#F1F5F9"

    Label {
        anchors.centerIn: parent
        text: "กำลังเตรียมการ์ดออนไลน์…"
        font.pixelSize: 18
    }
}
