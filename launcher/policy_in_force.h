// The administrator's link policy of this process: read at start-up (from Group Policy's key, else from
// launcher.ini; policy_source.h), consulted before a link's command runs and by a command that opens a
// component of its own accord.
#pragma once

#include <string_view>

#include "launcher/link_policy.h"
#include "launcher/policy_source.h"

// The policy of an INI file's [Policy] section (none without the file or the section), Group Policy
// aside. A file that exists but cannot be read, even after a moment's retry, gives a policy that refuses
// every link, and the reason goes to the debugger output.
LinkPolicy ReadIniLinkPolicy(std::u16string_view iniPath);

// The policy a launcher with this INI obeys, and where it comes from.
PolicyInEffect ReadPolicyInEffect(std::u16string_view iniPath);
// Its policy alone.
LinkPolicy ReadLinkPolicy(std::u16string_view iniPath);

// Replaces the policy in force (start-up, and tests); without a call no link is restricted.
void SetPolicyInForce(LinkPolicy policy);
const LinkPolicy& PolicyInForce();

// Answers a refused link: an ERROR line naming the rule, and the box that says the administrator does
// not allow the link.
void ReportPolicyRefusal(const PolicyRefusal& refusal);
