/*
 * Stands in for an event loop: Run calls the form's handlers in turn until the timer is disabled
 * or a Close succeeds.
 */
#include "app/unattended/UnattendedFrontEnd.h"

#include <utility>

UnattendedFrontEnd::UnattendedFrontEnd(FormServices services)
    : form_(std::make_unique<TForm3>(
          FormControls{edit1_, speedButton1_, button1_, progressBar1_, timer1_, dialog_, boxes_, *this},
          std::move(services))) {}

UnattendedFrontEnd::~UnattendedFrontEnd() = default;

void UnattendedFrontEnd::Run() {
    form_->Handle(&TForm3::FormShow);
    while (!closed_ && timer1_.enabled) form_->Handle(&TForm3::Timer1Timer);
    Close();
}

void UnattendedFrontEnd::Close() {
    // form_ is still null while TForm3's constructor runs, so a Close from there does nothing.
    if (closed_ || !form_) return;
    closed_ = form_->CloseQuery();
}
