import QtQuick
import QtQuick.Controls.Material

// The root view: the app's look and its one home, the card screen.
Page {
    id: root
    objectName: "myApp"

    property QtObject app: null
    property QtObject screen: null
    property url logoSource

    title: "Vexa Online"

    Material.theme: Material.Light
    Material.primary: "#0284C7"
    Material.accent: "#2563EB"
    Material.foreground: "black"
    Material.background: "#F1F5F9"

    MyCardScreen {
        anchors.fill: parent
        screen: root.screen
        app: root.app
        logoSource: root.logoSource
    }
}
