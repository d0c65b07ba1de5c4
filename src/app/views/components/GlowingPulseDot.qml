import QtQuick
import Velmora.Views.Components

// The bright green dot of a running session with its breathing glow; one pulse takes 3 s and
// runs only while the dot is on the screen. The glow moves on the card's shared motion beat
// rather than with a per-frame animation: a slow glow looks the same, and the window draws
// only a few frames a second.
Item {
    id: root
    objectName: "_GlowingPulseDot"

    // 15 steps up and 15 down: one pulse every 3 s.
    readonly property int step: pulse.step
    readonly property real v: step <= 15 ? step / 15 : (30 - step) / 15
    readonly property color dotColor: Theme.pulseGreen
    readonly property real glowOpacity: (1 - v) * 0.5 + 0.5
    readonly property real spread: 2 * (1 + 0.25 * v)
    readonly property real blur: 8 * (1 + 0.25 * v)

    implicitWidth: 8
    implicitHeight: 8

    MotionStep {
        id: pulse
        objectName: "pulseAnimation"
        steps: 30
        // Nothing moves while the window is minimised or hidden.
        running: root.visible && root.Window.visibility !== Window.Minimized
                 && root.Window.visibility !== Window.Hidden
    }

    // The blur drawn as fading rings around the spread.
    Repeater {
        model: 4
        Rectangle {
            required property int index
            readonly property real size: 8 + 2 * root.spread + root.blur * (index + 1) / 4
            anchors.centerIn: parent
            width: size; height: size; radius: size / 2
            color: root.dotColor
            opacity: root.glowOpacity * 0.18 * (4 - index) / 4
        }
    }
    Rectangle {
        anchors.centerIn: parent
        width: 8 + 2 * root.spread; height: width; radius: width / 2
        color: root.dotColor
        opacity: root.glowOpacity * 0.55
    }
    Rectangle {
        anchors.centerIn: parent
        width: 8; height: 8; radius: 4
        color: root.dotColor
    }
}
