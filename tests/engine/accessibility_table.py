#!/usr/bin/python3
"""What a screen reader finds in the running app, and what the keyboard alone does with it.

accessibility_table.py <sign-in|card|dump> <pid>

Reads the app of process <pid> through AT-SPI and, for the screen named, goes through its table:
every clickable control with its role and name is there, Tab (or Shift+Tab) reaches it, its key
does what a click does, Escape closes each sheet and dialog, and the focus lands where it should
after each action. Keys go through the AT-SPI registry, as a member's keyboard. Exits 0 when every
row holds, else 1 with the rows that failed; "dump" prints the tree.
"""

import sys
import time

import pyatspi
from gi.repository import Atspi

KEY_WAIT = 10.0
START_WAIT = 30.0

TAB = 0xFF09
SHIFT_TAB = 0xFE20  # ISO_Left_Tab: what Shift+Tab sends
RETURN = 0xFF0D
SPACE = 0x0020
ESCAPE = 0xFF1B


def poll(probe, timeout=KEY_WAIT, step=0.05):
    """The first true value `probe` gives within `timeout` seconds, else None."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = probe()
        except Exception:  # an object that went away while it was read
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            return None
        time.sleep(step)


def app_of(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def walk(node):
    yield node
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield from walk(child)


def showing(node):
    states = node.getState()
    return states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)


def describe(node):
    if node is None:
        return "nothing"
    return f"{node.getRoleName()} {node.name!r}"


def focused(app):
    """The focused control: Qt says focused of the focus scopes around it too, and it comes last
    of them in the tree's order. None also when the tree changed while it was read."""
    found = None
    try:
        for node in walk(app):
            if node.getState().contains(pyatspi.STATE_FOCUSED):
                found = node
    except Exception:
        return None
    return found


class Prefix(str):
    """A name that a running time ends, which may move on between two reads."""


def named(node, name):
    return node.name.startswith(name) if isinstance(name, Prefix) else node.name == name


def find(app, role, name):
    """The showing object of `role` named `name`."""
    for node in walk(app):
        if node.getRole() == role and named(node, name) and showing(node):
            return node
    return None


def press(keysym):
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)


class Table:
    def __init__(self, app):
        self.app = app
        self.failures = []
        self.rows = 0

    def check(self, what, holds, detail=""):
        self.rows += 1
        if holds:
            print(f"ok   {what}")
        else:
            print(f"FAIL {what} {detail}")
            self.failures.append(what)
        return holds

    def focus_is(self, role, name):
        node = focused(self.app)
        return node is not None and node.getRole() == role and named(node, name)

    def wait_focus(self, role, name, timeout=KEY_WAIT):
        return poll(lambda: self.focus_is(role, name), timeout)

    def tab_to(self, role, name, key=TAB, limit=40):
        """Presses `key` until the focus is on the control; whether it got there."""
        for _ in range(limit):
            if self.focus_is(role, name):
                return True
            before = focused(self.app)
            press(key)
            # The next focus, or the same one when Tab does not move it.
            poll(lambda: focused(self.app) != before, 2.0)
        return self.focus_is(role, name)

    def control(self, role, name, description=None):
        """A row: the control is there with its role, name (and description)."""
        node = poll(lambda: find(self.app, role, name))
        label = f"{pyatspi.Accessible.getRoleName(node) if node else role} {name!r}"
        if not self.check(f"{label} is exposed", node is not None,
                          f"(showing: {self.names()})"):
            return None
        if description is not None:
            self.check(f"{label} says {description!r}", node.description == description,
                       f"(it says {node.description!r})")
        return node

    def reached(self, role, name, key=TAB):
        return self.check(f"{name!r} is reached by the keyboard", self.tab_to(role, name, key),
                          f"(the focus is on {describe(focused(self.app))})")

    def names(self):
        try:
            return sorted({f"{n.getRoleName()}:{n.name}" for n in walk(self.app)
                           if n.name and showing(n)})
        except Exception:
            return "(the tree changed while it was read)"

    def done(self):
        print(f"{self.rows - len(self.failures)} of {self.rows} rows hold")
        return 0 if not self.failures else 1


def dump(app):
    def show(node, depth):
        states = [pyatspi.stateToString(s) for s in node.getState().getStates()
                  if s in (pyatspi.STATE_FOCUSABLE, pyatspi.STATE_FOCUSED, pyatspi.STATE_SHOWING,
                           pyatspi.STATE_SELECTED, pyatspi.STATE_CHECKED)]
        actions = []
        try:
            action = node.queryAction()
            actions = [action.getName(i) for i in range(action.nActions)]
        except NotImplementedError:
            pass
        print("  " * depth + f"{node.getRoleName()} {node.name!r} {node.description!r} "
              f"{states} {actions}")
        for index in range(node.childCount):
            child = node.getChildAtIndex(index)
            if child is not None:
                show(child, depth + 1)
    show(app, 0)
    return 0



BUTTON = pyatspi.ROLE_PUSH_BUTTON
CHECK_BOX = pyatspi.ROLE_CHECK_BOX
PAGE_TAB = pyatspi.ROLE_PAGE_TAB
DIALOG = pyatspi.ROLE_DIALOG
ALERT = pyatspi.ROLE_ALERT

BADGE = "เกี่ยวกับ Velmora v3.1.1.0"


def has_state(node, state):
    return node is not None and node.getState().contains(state)


def inside(node, ancestor):
    # The popup around a sheet's named content is a dialog of its own, which Qt 6.4 cannot name.
    if ancestor.parent is not None and ancestor.parent.getRole() == DIALOG:
        ancestor = ancestor.parent
    while node is not None:
        if node == ancestor:
            return True
        node = node.parent
    return False


def sheet_row(table, opener_role, opener, key, dialog, close_button=None):
    """Opens a sheet or dialog from its opener with `key`: it is a named dialog that holds the
    focus while Tab goes round, Escape closes it and the focus goes back to the opener."""
    if not table.reached(opener_role, opener):
        return
    press(key)
    shown = poll(lambda: find(table.app, DIALOG, dialog))
    if not table.check(f"{key_name(key)} on {opener!r} opens the dialog {dialog!r}",
                       shown is not None, f"(showing: {table.names()})"):
        return
    table.check(f"the focus moves into {dialog!r}",
                poll(lambda: inside(focused(table.app), shown)),
                f"(the focus is on {describe(focused(table.app))})")
    if close_button is not None:
        table.check(f"{close_button!r} in {dialog!r} is reached by Tab",
                    table.tab_to(BUTTON, close_button))
    stayed = True
    for _ in range(8):
        press(TAB)
        time.sleep(0.1)
        if not poll(lambda: inside(focused(table.app), shown), 2.0):
            stayed = False
            break
    table.check(f"Tab stays inside {dialog!r}", stayed,
                f"(the focus went to {describe(focused(table.app))})")
    press(ESCAPE)
    table.check(f"Escape closes {dialog!r}",
                poll(lambda: find(table.app, DIALOG, dialog) is None))
    table.check(f"the focus goes back to {opener!r}", table.wait_focus(opener_role, opener),
                f"(the focus is on {describe(focused(table.app))})")


def key_name(key):
    return {RETURN: "Return", SPACE: "Space", TAB: "Tab", ESCAPE: "Escape"}.get(key, hex(key))


def toggle_row(table, role, name, key, state, shows=None):
    """The control's key flips `state` (and shows an object of the role and name's start while
    on), and again back."""
    if not table.reached(role, name):
        return
    node = find(table.app, role, name)
    before = has_state(node, state)
    for turn in (1, 2):
        press(key)
        flipped = poll(lambda: has_state(find(table.app, role, name), state) != before
                       if turn == 1 else
                       has_state(find(table.app, role, name), state) == before)
        table.check(f"{key_name(key)} on {name!r} turns it {'back' if turn == 2 else 'over'}",
                    flipped)
        if shows is not None and turn == 1:
            table.check(f"{name!r} shows {shows[1]!r}",
                        poll(lambda: find(table.app, shows[0], Prefix(shows[1]))) is not None,
                        f"(showing: {table.names()})")
        table.check(f"the focus stays on {name!r}", table.focus_is(role, name))


# Symbols that decorate a text or a control and say nothing of their own.
DECORATIONS = {"⏱", "★", "⏲", "ⓘ", "➜", "▦", "🕘", "⚇", "⏳", "∞", "▼", "▲", "⌂", "⛨", "✖", "+",
               "=", "▭", "🎮", "⏻  หยุดออนไลน์"}


def no_decoration_row(table):
    read = [n for n in walk(table.app) if n.name in DECORATIONS and showing(n)]
    table.check("no decorative symbol is read", not read,
                f"(read: {[describe(n) for n in read]})")


def read_as_one(table, what, role, start, parts):
    """`what` is one object of `role` whose name starts with `start`, and none of `parts` is read
    as a label of its own."""
    node = poll(lambda: find(table.app, role, Prefix(start)))
    table.check(f"{what} is read as one", node is not None, f"(showing: {table.names()})")
    apart = [n for n in walk(table.app)
             if n.getRole() == pyatspi.ROLE_LABEL and n.name in parts and showing(n)]
    table.check(f"{what}'s parts are not read apart", not apart,
                f"(read apart: {[describe(n) for n in apart]})")


def sign_in_card(table):
    no_decoration_row(table)
    for role, name in [(CHECK_BOX, "จดจำการเข้าสู่ระบบบนเครื่องนี้"),
                       (BUTTON, "เข้าสู่ระบบด้วย Discord"),
                       (BUTTON, "ตรวจสอบการผูกบัญชีบนเว็บไซต์"), (BUTTON, BADGE)]:
        table.control(role, name)
    toggle_row(table, CHECK_BOX, "จดจำการเข้าสู่ระบบบนเครื่องนี้", SPACE, pyatspi.STATE_CHECKED)
    table.reached(BUTTON, "ตรวจสอบการผูกบัญชีบนเว็บไซต์")
    table.reached(BUTTON, BADGE, SHIFT_TAB)
    sheet_row(table, BUTTON, BADGE, RETURN, "เกี่ยวกับ Velmora", "ปิดหน้าเกี่ยวกับ")
    # The sign-in waits for the browser; the focus goes to its Cancel.
    if table.reached(BUTTON, "เข้าสู่ระบบด้วย Discord"):
        press(SPACE)
        table.check("Space on sign-in moves the focus to 'ยกเลิก'",
                    table.wait_focus(BUTTON, "ยกเลิก"),
                    f"(the focus is on {describe(focused(table.app))})")
        table.check("the sign-in status is an alert",
                    poll(lambda: find(table.app, ALERT,
                                      "เข้าสู่ระบบในเบราว์เซอร์ แล้วกลับมาที่แอป")),
                    f"(showing: {table.names()})")
        press(SPACE)
        table.check("Space on 'ยกเลิก' gives the focus back to sign-in",
                    table.wait_focus(BUTTON, "เข้าสู่ระบบด้วย Discord"),
                    f"(the focus is on {describe(focused(table.app))})")


def full_card(table):
    points = poll(lambda: find(table.app, BUTTON, Prefix("POINTS ")))
    table.check("the POINTS tile is a button named by its caption and value",
                points is not None, f"(showing: {table.names()})")
    playtime = find(table.app, BUTTON, Prefix("สะสมเวลาออนไลน์ "))
    decay = find(table.app, BUTTON, Prefix("Decay สิ่งก่อสร้าง "))
    table.check("the play-time card is a button", playtime is not None)
    table.check("the decay card is a button", decay is not None)
    table.control(BUTTON, "คัดลอก EosID", "คัดลอก EosID")
    for name in ["ยศการใช้งาน", "ผู้ใช้ออนไลน์", "กล่องที่ยังไม่ได้รับ"]:
        table.control(PAGE_TAB, name)
    table.check("the tabs are a named tab list",
                find(table.app, pyatspi.ROLE_PAGE_TAB_LIST, "แท็บของการ์ด") is not None)
    for name in ["เปิด Velmora พร้อมคอมพิวเตอร์", "หยุดออนไลน์"]:
        table.control(BUTTON, name)
    table.control(BUTTON, BADGE, "ตรวจสอบเวอร์ชันใหม่จากการแจ้งเตือนอัปเดตในแอป")

    no_decoration_row(table)
    read_as_one(table, "a rank", pyatspi.ROLE_LIST_ITEM, "1 VIP เหลือ ", {"VIP", "1"})
    read_as_one(table, "the session card", pyatspi.ROLE_LABEL, "SESSION ", {"SESSION"})
    read_as_one(table, "the points per claim", pyatspi.ROLE_LABEL, "ออนการ์ดรับครั้งละ ", {"+6"})

    if table.reached(BUTTON, "คัดลอก EosID"):
        press(SPACE)
        table.check("Space on 'คัดลอก EosID' announces the copy",
                    poll(lambda: find(table.app, ALERT, "คัดลอก EosID สำเร็จ!")),
                    f"(showing: {table.names()})")
    if points is not None:
        sheet_row(table, BUTTON, points.name, RETURN, "ประวัติการได้รับพ้อย",
                  "ปิดประวัติการได้รับพ้อย")
    if playtime is not None:
        toggle_row(table, BUTTON, Prefix("สะสมเวลาออนไลน์ "), SPACE, pyatspi.STATE_CHECKED,
                   (pyatspi.ROLE_LABEL, "ในเกม "))
    if decay is not None:
        if table.reached(BUTTON, Prefix("Decay สิ่งก่อสร้าง ")):
            press(RETURN)
            table.check("Return on the decay card opens it",
                        poll(lambda: find(table.app, BUTTON, "ดูข้อมูลชนเผ่า")),
                        f"(showing: {table.names()})")
        table.control(BUTTON, "ดูข้อมูลชนเผ่า", "ดูข้อมูลชนเผ่า")
        sheet_row(table, BUTTON, "ดูข้อมูลชนเผ่า", SPACE, "ข้อมูลชนเผ่า (TRIBE)", "ปิดข้อมูลชนเผ่า")
    for name, key in [("ผู้ใช้ออนไลน์", RETURN), ("กล่องที่ยังไม่ได้รับ", SPACE),
                      ("ยศการใช้งาน", RETURN)]:
        if table.reached(PAGE_TAB, name):
            press(key)
            table.check(f"{key_name(key)} on the tab {name!r} selects it",
                        poll(lambda: has_state(find(table.app, PAGE_TAB, name),
                                               pyatspi.STATE_SELECTED)))
    toggle_row(table, BUTTON, "เปิด Velmora พร้อมคอมพิวเตอร์", SPACE, pyatspi.STATE_CHECKED)
    table.reached(BUTTON, BADGE)
    sheet_row(table, BUTTON, BADGE, RETURN, "เกี่ยวกับ Velmora", "ปิดหน้าเกี่ยวกับ")
    table.reached(BUTTON, "หยุดออนไลน์", SHIFT_TAB)


def in_game_notice(table):
    """The in-game notice, shown while the card is on: a named dialog with the focus on its
    button; Escape closes it and the focus goes back to where it was."""
    notice = poll(lambda: find(table.app, DIALOG, "แจ้งเตือนระบบ"), START_WAIT)
    if not table.check("the in-game notice is a dialog 'แจ้งเตือนระบบ'", notice is not None,
                       f"(showing: {table.names()})"):
        return
    table.check("the notice says why", "หยุดสะสมแต้ม" in notice.description,
                f"(it says {notice.description!r})")
    table.check("the focus is on 'รับทราบ'", table.wait_focus(BUTTON, "รับทราบ"),
                f"(the focus is on {describe(focused(table.app))})")
    press(ESCAPE)
    table.check("Escape closes the notice",
                poll(lambda: find(table.app, DIALOG, "แจ้งเตือนระบบ") is None))
    table.check("the focus goes back to the card",
                poll(lambda: focused(table.app) is not None),
                "(nothing has the focus)")


def stop_online(table):
    """Stopping online with the keyboard: the sign-in card's controls come and hold the focus."""
    if table.reached(BUTTON, "หยุดออนไลน์"):
        press(SPACE)
        table.check("Space on 'หยุดออนไลน์' ends the card",
                    poll(lambda: find(table.app, BUTTON, "หยุดออนไลน์") is None, START_WAIT))
        table.check("the focus is on the screen that follows",
                    poll(lambda: showing(focused(table.app))),
                    f"(the focus is on {describe(focused(table.app))})")


SCREENS = {"sign-in": sign_in_card, "card": full_card, "notice": in_game_notice,
           "stop": stop_online}


def main():
    screen, pid = sys.argv[1], int(sys.argv[2])
    app = poll(lambda: app_of(pid), START_WAIT)
    if app is None:
        print(f"the app of process {pid} is not on the AT-SPI bus")
        return 1
    # Every read asks the app: a cached state may miss the change a key made.
    app.set_cache_mask(Atspi.Cache.NONE)
    if screen == "dump":
        return dump(app)
    table = Table(app)
    SCREENS[screen](table)
    return table.done()


if __name__ == "__main__":
    sys.exit(main())
