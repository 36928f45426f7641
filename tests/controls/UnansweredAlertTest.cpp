// The widget test programs' environment: an alert that nobody answers fails the test that met it, and
// closes, instead of holding the test in its modal loop until the test's time limit.
#include <QMessageBox>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

TEST(TestEnvironment, AnAlertNobodyAnswersFailsTheTestInsteadOfWaiting) {
    EXPECT_NONFATAL_FAILURE(
        {
            QMessageBox alert(QMessageBox::Critical, "Pictavo", "“drawing.cdr” could not be opened.",
                              QMessageBox::Ok);
            alert.setInformativeText("the reader crashed");
            alert.exec();
        },
        "an alert nobody answered: \"“drawing.cdr” could not be opened.\" \"the reader crashed\"");
}
