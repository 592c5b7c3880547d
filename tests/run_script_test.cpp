// scripts/run.sh as a person first meets it: the build it starts says what
// it is doing and how far it is, and names its log when it fails.  The
// script runs in a copy of the tree whose cmake and host are stand-ins, so
// the test builds nothing.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "hostsim/build_paths.h"

namespace {

struct Tree {
    std::string path;

    Tree()
    {
        char name[] = "/tmp/tessivar-run-XXXXXX";
        if (mkdtemp(name) == nullptr) return;
        path = name;
        std::filesystem::create_directories(path + "/scripts");
        std::filesystem::create_directories(path + "/bin");
        std::filesystem::copy_file(std::string(buildSourceDir) + "/scripts/run.sh", path + "/scripts/run.sh");
        write("scripts/install-missing.sh", "#!/bin/sh\nexit 0\n");
    }
    ~Tree()
    {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    void write(const std::string& name, const std::string& text) const
    {
        std::ofstream(path + "/" + name) << text;
        std::filesystem::permissions(path + "/" + name, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
    }
    std::string read(const std::string& name) const
    {
        std::ifstream file(path + "/" + name);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // A cmake that configures, then builds with these lines and status; a
    // build that succeeds leaves a host that says it ran.
    void cmakeBuilding(const std::string& lines, int status) const
    {
        write("bin/cmake", "#!/bin/sh\n"
                           "if [ \"$1\" = --preset ]; then echo '-- Configuring done'; exit 0; fi\n"
                           "printf '" + lines + "'\n"
                           "[ " + std::to_string(status) + " -ne 0 ] && exit " + std::to_string(status) + "\n"
                           "mkdir -p build/release\n"
                           "printf '#!/bin/sh\\necho the host ran\\n' >build/release/tessivar-host\n"
                           "chmod +x build/release/tessivar-host\n");
    }
    // run.sh run from the top of the tree (or from the folder here), with
    // these arguments, input from /dev/null and its error output in a
    // file: no terminal, so progress comes as a line at each quarter.
    int run(const std::string& arguments = std::string(), const std::string& here = std::string(),
            const std::string& input = "/dev/null") const
    {
        std::string command = "cd '" + (here.empty() ? path : here) + "' && PATH='" + path + "/bin':\"$PATH\" '" +
                              path + "/scripts/run.sh' " + arguments + " <" + input + " >'" + path + "/out' 2>'" +
                              path + "/err'";
        int status = system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST(RunScript, TheBuildSaysWhatItDoesAndNamesItsLogWhenItFails)
{
    Tree tree;
    ASSERT_FALSE(tree.path.empty());
    const std::string building = "[ 10%%] Building CXX object a.o\\n[ 60%%] Building CXX object b.o\\n"
                                 "[100%%] Linking CXX executable tessivar-host\\n";

    // The first time: told, with the build's progress, then the host runs.
    tree.cmakeBuilding(building, 0);
    EXPECT_EQ(0, tree.run()) << tree.read("err");
    EXPECT_EQ("run.sh: building the release preset, the first time takes a few minutes (the log: "
              "build/run-build.log)\n"
              "run.sh: building tessivar-host: 10%\n"
              "run.sh: building tessivar-host: 60%\n"
              "run.sh: building tessivar-host: 100%\n",
              tree.read("err"));
    EXPECT_EQ("the host ran\n", tree.read("out"));

    // Up to date: nothing is said.
    tree.cmakeBuilding("[100%%] Built target tessivar-host\\n", 0);
    EXPECT_EQ(0, tree.run());
    EXPECT_EQ("", tree.read("err"));

    // A failed build: its last lines, and where the whole log is.
    tree.cmakeBuilding("[ 40%%] Building CXX object c.o\\nc.cpp:1: error: expected a semicolon\\n", 2);
    EXPECT_EQ(1, tree.run());
    std::string err = tree.read("err");
    EXPECT_NE(std::string::npos, err.find("run.sh: building tessivar-host: 40%\n")) << err;
    EXPECT_NE(std::string::npos, err.find("c.cpp:1: error: expected a semicolon\n")) << err;
    EXPECT_NE(std::string::npos, err.find("run.sh: building tessivar-host failed (the build's last lines are above; "
                                          "the whole log is build/run-build.log)\n"))
        << err;
    EXPECT_NE(std::string::npos, tree.read("build/run-build.log").find("c.cpp:1: error")) << "the log is kept";
    EXPECT_EQ("", tree.read("out"));
}

// A host built by the stand-in cmake that prints the folder it runs in and
// its arguments, one a line.
void cmakeMakingEchoHost(const Tree& tree)
{
    tree.write("bin/cmake", "#!/bin/sh\n"
                            "mkdir -p build/release\n"
                            "printf '#!/bin/sh\\necho \"$PWD\"\\nfor a; do echo \"$a\"; done\\n' >build/release/tessivar-host\n"
                            "chmod +x build/release/tessivar-host\n");
}

// Paths are taken from where the person stands: the build runs in the tree,
// the host in the person's folder with their own paths as typed, and input
// that is not a terminal follows the sample session (--interactive).
TEST(RunScript, PathsAreTakenFromWhereThePersonStands)
{
    Tree tree;
    ASSERT_FALSE(tree.path.empty());
    cmakeMakingEchoHost(tree);
    std::string here = tree.path + "/elsewhere";
    std::filesystem::create_directories(here);
    EXPECT_EQ(0, tree.run("--script mine.txt --disk mydisk", here)) << tree.read("err");
    EXPECT_EQ(here + "\n--samples\n" + tree.path + "/samples\n--script\n" + tree.path +
                  "/samples/session.txt\n--interactive\n--script\nmine.txt\n--disk\nmydisk\n",
              tree.read("out"));
    EXPECT_TRUE(std::filesystem::exists(tree.path + "/build/release/tessivar-host")) << "built in the tree";
    EXPECT_FALSE(std::filesystem::exists(here + "/build"));
}

// The sample session is not run on a kept disk whose letter is not the one
// shipped: it would put its carets and names into that letter and save it.
TEST(RunScript, TheSampleSessionRunsOnlyOnTheLetterAsShipped)
{
    Tree tree;
    ASSERT_FALSE(tree.path.empty());
    cmakeMakingEchoHost(tree);
    std::filesystem::create_directories(tree.path + "/samples");
    std::filesystem::create_directories(tree.path + "/disk/c/Home");
    tree.write("samples/letter.doc", "shipped\n");
    tree.write("disk/c/Home/letter.doc", "shipped\n");
    EXPECT_EQ(0, tree.run("--disk disk")) << tree.read("err");
    EXPECT_NE(std::string::npos, tree.read("out").find("/samples/session.txt\n")) << tree.read("out");

    tree.write("disk/c/Home/letter.doc", "changed by a session\n");
    EXPECT_EQ(2, tree.run("--disk disk"));
    EXPECT_EQ("", tree.read("out"));
    EXPECT_NE(std::string::npos, tree.read("err").find("run.sh: the sample session works on the letter as shipped, "
                                                      "and C:\\Home\\letter.doc on the disk disk differs from it"))
        << tree.read("err");
    // A script of the person's own runs on that disk as it is.
    EXPECT_EQ(0, tree.run("--script /dev/null --disk disk")) << tree.read("err");
    EXPECT_EQ("changed by a session\n", tree.read("disk/c/Home/letter.doc"));
}

}  // namespace
