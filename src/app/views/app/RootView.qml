import QtQuick
import QtQuick.Controls.Material
import Velmora.Views.App
import Velmora.Views.Components

// The root view: the app's look and its one home, the card screen.
Page {
    id: root
    objectName: "myApp"

    property MyApp app: null
    property CardScreen screen: null
    property url logoSource

    title: "Vexa Online"

    Material.theme: Material.Light
    Material.primary: Theme.sky600
    Material.accent: Theme.blue600
    Material.foreground: "black"
    Material.background: Theme.slate100

    CardScreenView {
        anchors.fill: parent
        screen: root.screen
        app: root.app
        logoSource: root.logoSource
    }
}
