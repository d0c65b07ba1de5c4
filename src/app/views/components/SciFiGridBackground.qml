import QtQuick
import Velmora.Views.Components

// The light grid backdrop behind the screen; `content` is laid over it.
Item {
    id: root
    default property alias content: contentLayer.data
    clip: true

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.slate50 }
            GradientStop { position: 1.0; color: Theme.backdropEnd }
        }
    }
    SciFiGridPainter {
        objectName: "gridPainter"
        anchors.fill: parent
    }
    Rectangle {
        width: 300; height: 300; radius: 150
        x: root.width - width + 100
        y: -100
        color: Theme.skyGlow
    }
    Rectangle {
        width: 350; height: 350; radius: 175
        x: -120
        y: root.height - height + 120
        color: Theme.blueGlow
    }
    Item {
        id: contentLayer
        anchors.fill: parent
    }
}
