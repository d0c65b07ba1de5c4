import QtQuick

// A game controller drawn as a path, so that it has one colour on every platform (an emoji
// would come in the system's own colours).
Item {
    id: root

    property color color

    implicitWidth: 24
    implicitHeight: 24

    // Painted once per colour: Qt Quick's software renderer can crash drawing a Shape inside a
    // popup that closes and opens again, and the in-game notice is such a popup.
    Canvas {
        id: body
        width: 24 * root.unit
        height: 24 * root.unit
        antialiasing: true
        onPaint: {
            const context = getContext("2d")
            context.reset()
            context.scale(root.unit, root.unit)
            context.fillStyle = root.color
            context.path = "M7 5.5 H17 C20.3 5.5 22.4 8.6 23 12.8 L23.6 17 C24 19.6 21 20.9 19.3 19.1"
                    + " L16.4 16 H7.6 L4.7 19.1 C3 20.9 0 19.6 0.4 17 L1 12.8"
                    + " C1.6 8.6 3.7 5.5 7 5.5 Z"
            context.fill()
        }
    }
    onColorChanged: body.requestPaint()
    onUnitChanged: body.requestPaint()
    // The cross pad and two buttons, cut out in white.
    readonly property real unit: Math.min(width, height) / 24
    Rectangle { x: 4.6 * root.unit; y: 10.3 * root.unit; width: 4.8 * root.unit; height: 1.6 * root.unit; color: "white" }
    Rectangle { x: 6.2 * root.unit; y: 8.7 * root.unit; width: 1.6 * root.unit; height: 4.8 * root.unit; color: "white" }
    Rectangle { x: 15.4 * root.unit; y: 8.9 * root.unit; width: 2 * root.unit; height: width; radius: width / 2; color: "white" }
    Rectangle { x: 17.6 * root.unit; y: 11.3 * root.unit; width: 2 * root.unit; height: width; radius: width / 2; color: "white" }
}
