// A shared library without the app's entry, for the launcher's exit code.
extern "C" int not_the_entry()
{
    return 0;
}
