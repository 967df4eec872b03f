import QtQuick
import QtTest
import ZizIdozivez.AiAssistant

TestCase {
    id: testCase

    name: "OpenQuestionBanner"
    width: 300
    height: 300
    visible: true
    when: windowShown

    Component {
        id: bannerComponent

        OpenQuestionBanner {
            width: 240
        }
    }

    SignalSpy {
        id: answeredSpy

        signalName: "answered"
    }

    function buttonsOf(banner) {
        const flow = banner.children[0].children[1]
        const buttons = []
        for (let i = 0; i < flow.children.length; ++i) {
            if (flow.children[i].text !== undefined)
                buttons.push(flow.children[i])
        }
        return buttons
    }

    function test_answers_in_order_markup_plain_and_every_click_reported() {
        const banner = createTemporaryObject(bannerComponent, testCase, {
            question: "<b>Allow</b> <img src='http://127.0.0.1:1/x.png'>?",
            answers: [{ answerId: "yes", name: "Allow" },
                      { answerId: "no", name: "A very long answer that has to wrap onto a second line at least" }]
        })
        answeredSpy.target = banner
        answeredSpy.clear()
        const label = banner.children[0].children[0]
        compare(label.textFormat, Text.PlainText)
        compare(label.text, banner.question)
        const buttons = buttonsOf(banner)
        compare(buttons.length, 2)
        compare(buttons[0].text, "Allow")
        verify(buttons[0].width < label.width)
        compare(buttons[1].width, label.width)
        waitForRendering(banner)
        mouseClick(buttons[0])
        mouseClick(buttons[0])
        compare(answeredSpy.count, 2)
        compare(answeredSpy.signalArguments[0][0], "yes")
        verify(banner.implicitHeight > label.height + buttons[0].height)
    }

    function test_no_answers_shows_only_the_question() {
        const banner = createTemporaryObject(bannerComponent, testCase, { question: "Why?", answers: [] })
        compare(buttonsOf(banner).length, 0)
    }
}
