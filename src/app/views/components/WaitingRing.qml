import QtQuick
import QtQuick.Shapes
import Velmora.Views.Components

// A small ring that turns while a value is awaited. It turns in eighths on the card's shared
// motion beat instead of animating every frame, so waiting costs a few frames a second.
Item {
    id: root

    property color color
    property real lineWidth: 2.5

    implicitWidth: 22
    implicitHeight: 22

    MotionStep {
        id: turn
        objectName: root.objectName + "Motion"
        steps: 8
        // Nothing moves while the window is minimised or hidden.
        running: root.visible && root.Window.visibility !== Window.Minimized
                 && root.Window.visibility !== Window.Hidden
    }

    Shape {
        anchors.fill: parent
        rotation: turn.step * 45
        ShapePath {
            strokeColor: root.color
            strokeWidth: root.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: root.width / 2
                centerY: root.height / 2
                radiusX: (root.width - root.lineWidth) / 2
                radiusY: radiusX
                startAngle: 0
                sweepAngle: 270
            }
        }
    }
}
