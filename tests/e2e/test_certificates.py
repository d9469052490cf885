"""A portal with an invalid certificate is refused: the login never reaches it, and the
client's error page names the engine's certificate error with the password masked."""

import os
import re
import shutil
import ssl
import subprocess
import tempfile
import unittest

from harness import OwnClientTestCase, evaluate_in_page, work_dir
from testbed import Server, closed_port, wait_until

HEADING = "document.querySelector('h2') ? document.querySelector('h2').textContent : ''"

CA_CONFIG = """[ca]
default_ca = test
[test]
database = index.txt
unique_subject = no
new_certs_dir = .
serial = serial
default_md = sha256
policy = any
copy_extensions = copy
[any]
commonName = supplied
"""


class Certificates:
    """Certificates made with openssl for this run: a test authority that the client's
    private certificate store trusts, server certificates it signs, and a self-signed one."""

    def __init__(self, folder):
        self.folder = folder
        with open(os.path.join(folder, "ca.cnf"), "w") as f:
            f.write(CA_CONFIG)
        open(os.path.join(folder, "index.txt"), "w").close()
        with open(os.path.join(folder, "serial"), "w") as f:
            f.write("01\n")
        self.ca_key, self.ca = self.path("ca.key"), self.path("ca.pem")
        self.run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", self.ca_key,
                 "-out", self.ca, "-days", "30", "-subj", "/CN=Tessera Test Authority",
                 "-addext", "basicConstraints=critical,CA:TRUE",
                 "-addext", "keyUsage=critical,keyCertSign,cRLSign")

    def path(self, name):
        return os.path.join(self.folder, name)

    def run(self, *argv):
        subprocess.run(argv, cwd=self.folder, check=True, capture_output=True, timeout=60)

    def self_signed(self, name, host):
        key, cert = self.path(name + ".key"), self.path(name + ".pem")
        self.run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                 "-days", "30", "-subj", "/CN=" + host, "-addext", self.san(host))
        return cert, key

    def signed(self, name, host, expired=False):
        """A certificate for host from the test authority; expired: valid in 2020 only."""
        key, cert, csr = self.path(name + ".key"), self.path(name + ".pem"), self.path(name + ".csr")
        self.run("openssl", "req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", csr,
                 "-subj", "/CN=" + host, "-addext", self.san(host))
        dates = ["-startdate", "20200101000000Z", "-enddate", "20200102000000Z"] if expired else ["-days", "30"]
        self.run("openssl", "ca", "-batch", "-config", "ca.cnf", "-cert", self.ca, "-keyfile", self.ca_key,
                 "-in", csr, "-out", cert, *dates)
        return cert, key

    def trust_in(self, home):
        """Makes the test authority trusted in the certificate store of a home folder."""
        db = "sql:" + os.path.join(home, ".pki", "nssdb")
        os.makedirs(os.path.join(home, ".pki", "nssdb"))
        self.run("certutil", "-N", "-d", db, "--empty-password")
        self.run("certutil", "-A", "-d", db, "-n", "tessera-test", "-t", "C,,", "-i", self.ca)

    @staticmethod
    def san(host):
        return "subjectAltName=%s:%s" % ("IP" if re.match(r"^[\d.]+$", host) else "DNS", host)


def serve_tls(server, cert, key):
    """Puts TLS with the given certificate in front of a harness server."""
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.httpd.socket = context.wrap_socket(server.httpd.socket, server_side=True)


class CertificateTest(OwnClientTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.folder = tempfile.mkdtemp(prefix="tessera-certs-")
        cls.certs = Certificates(cls.folder)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)
        super().tearDownClass()

    def sign_in(self, cert, key):
        """Starts the client signed in at a portal served with cert (the test authority
        trusted); returns what its page shows, the heading of the client's error page
        or the portal's own text, and the portal."""
        portal = Server()
        self.addCleanup(portal.close)
        portal.route("/", "<html><body><p id=p>portal</p></body></html>")
        serve_tls(portal, cert, key)
        debug_port = closed_port()
        cwd = work_dir()
        self.addCleanup(shutil.rmtree, cwd, True)
        home = tempfile.mkdtemp(prefix="tessera-home-")
        self.addCleanup(shutil.rmtree, home, True)
        self.certs.trust_in(home)
        # The fixture's server answers the probe; the portal is the one with the certificate.
        client, _, _ = self.start("", args=["alice&s3cret"], cwd=cwd, home=home, expect_window=False, env={
            "TESSERA_PORTAL_HOST": "127.0.0.1:%d" % portal.port, "TESSERA_PORTAL_SCHEME": "https",
            "QTWEBENGINE_REMOTE_DEBUGGING": "127.0.0.1:%d" % debug_port})
        shown = wait_until(lambda: evaluate_in_page(debug_port, "(%s) || (document.getElementById('p') ? "
                                                                "document.getElementById('p').textContent : '')"
                                                    % HEADING), 20)
        self.assertTrue(shown, client.log())
        self.assertNotIn("s3cret", client.log())
        client.terminate()
        self.assertEqual(client.wait(15), 0, client.log())
        return shown, portal

    def refused_with(self, cert_and_key, error, code):
        shown, portal = self.sign_in(*cert_and_key)
        self.assertEqual(shown, "Failed to load URL https://127.0.0.1:%d/?user=alice&pw=******** "
                                "with error net::%s (%d)." % (portal.port, error, code))
        self.assertEqual(portal.requests, [], "the login reached a server whose certificate is invalid")

    def test_a_trusted_certificate_signs_in(self):
        shown, portal = self.sign_in(*self.certs.signed("valid", "127.0.0.1"))
        self.assertEqual(shown, "portal")
        self.assertEqual(portal.requests, ["/?user=alice&pw=s3cret"])

    def test_self_signed_certificate_is_refused(self):
        self.refused_with(self.certs.self_signed("self", "127.0.0.1"), "ERR_CERT_AUTHORITY_INVALID", -202)

    def test_expired_certificate_is_refused(self):
        self.refused_with(self.certs.signed("expired", "127.0.0.1", expired=True), "ERR_CERT_DATE_INVALID", -201)

    def test_certificate_for_another_host_is_refused(self):
        self.refused_with(self.certs.signed("other", "portal.invalid"), "ERR_CERT_COMMON_NAME_INVALID", -200)


if __name__ == "__main__":
    unittest.main()
