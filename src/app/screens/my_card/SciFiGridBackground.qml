import QtQuick
import Velmora

// The light grid backdrop behind the screen; `content` is laid over it.
Item {
    id: root
    default property alias content: contentLayer.data
    clip: true

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#F8FAFC" }
            GradientStop { position: 1.0; color: "#EBF2F7" }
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
        color: Qt.rgba(0x02 / 255, 0x84 / 255, 0xC7 / 255, 0.08)
    }
    Rectangle {
        width: 350; height: 350; radius: 175
        x: -120
        y: root.height - height + 120
        color: Qt.rgba(0x3B / 255, 0x82 / 255, 0xF6 / 255, 0.08)
    }
    Item {
        id: contentLayer
        anchors.fill: parent
    }
}
