/*
 * Registers both rotation answers with CastContainerViewController in one static call. Each lambda
 * looks up the first child when it is asked, so the answer follows a change of child without a new
 * install.
 */
#include "shell/CastContainerViewController_ZTRRotation.h"

#include "platform/kits/CastKit.h"

using platform::CastContainerViewController;

void CastContainerViewController_ZTRRotation::install() {
    CastContainerViewController::RotationAnswers answers;
    answers.shouldAutorotate = [](const CastContainerViewController& container) {
        const auto& children = container.childViewControllers();
        // The qualified call runs the UIViewController implementation without virtual dispatch, so
        // no override is entered.
        return children.empty() ? container.UIViewController::shouldAutorotate() : children.front()->shouldAutorotate();
    };
    answers.supportedInterfaceOrientations = [](const CastContainerViewController& container) {
        const auto& children = container.childViewControllers();
        return children.empty() ? container.UIViewController::supportedInterfaceOrientations()
                                : children.front()->supportedInterfaceOrientations();
    };
    CastContainerViewController::setRotationAnswers(std::move(answers));
}
