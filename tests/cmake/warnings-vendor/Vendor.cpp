// Third-party code with a warning every compiler gives, asked for or not.
#warning "a third-party warning"
int Vendor() {
    int unused = 0;
    return 1;
}
