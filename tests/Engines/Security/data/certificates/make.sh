#!/bin/sh
# Regenerates the certificate fixtures with the openssl command line. The outputs are kept
# in the tree so the tests read fixed bytes; run this only to add a fixture.
set -eu
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

subject='/C=DE/ST=Berlin/L=Berlin/O=Quill Test/OU=Build/CN=build.example.test/emailAddress=ops@example.test'
sans='subjectAltName=DNS:build.example.test,DNS:*.example.test,IP:10.0.0.7,IP:2001:db8::1,email:ops@example.test,URI:https://example.test/'

openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/rsa.key" -subj "$subject" -days 3650 \
    -addext "$sans" -set_serial 0x0fa1b2c3d4e5f60718 -out rsa2048.pem 2>/dev/null
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout "$work/p256.key" \
    -subj "$subject" -days 3650 -addext "$sans" -out p256.pem 2>/dev/null
openssl req -x509 -newkey ed25519 -nodes -keyout "$work/ed.key" -subj "$subject" -days 3650 \
    -addext "$sans" -out ed25519.pem 2>/dev/null

# A chain whose intermediate has expired: root, intermediate and leaf signed with dates
# chosen by the CA command.
mkdir "$work/ca"
touch "$work/ca/index.txt"
cat > "$work/ca.cnf" <<CNF
[ca]
default_ca = fixture
[fixture]
database = $work/ca/index.txt
new_certs_dir = $work/ca
serial = $work/ca/serial
default_md = sha256
policy = any
unique_subject = no
copy_extensions = copy
[any]
commonName = supplied
organizationName = optional
[v3_ca]
basicConstraints = critical,CA:true
keyUsage = keyCertSign,cRLSign
[v3_leaf]
basicConstraints = CA:false
subjectAltName = DNS:leaf.example.test
CNF
echo 1000 > "$work/ca/serial"
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout "$work/root.key" \
    -subj '/O=Quill Test/CN=Quill Test Root' -days 7300 -out "$work/root.pem" 2>/dev/null
openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout "$work/int.key" \
    -subj '/O=Quill Test/CN=Quill Test Intermediate' -out "$work/int.csr" 2>/dev/null
openssl ca -batch -config "$work/ca.cnf" -cert "$work/root.pem" -keyfile "$work/root.key" -extensions v3_ca \
    -startdate 20200101000000Z -enddate 20220101000000Z -in "$work/int.csr" -out "$work/int.pem" 2>/dev/null
openssl req -new -newkey rsa:2048 -nodes -keyout "$work/leaf.key" -subj '/CN=leaf.example.test' \
    -out "$work/leaf.csr" 2>/dev/null
openssl ca -batch -config "$work/ca.cnf" -cert "$work/int.pem" -keyfile "$work/int.key" -extensions v3_leaf \
    -startdate 20240101000000Z -enddate 20340101000000Z -in "$work/leaf.csr" -out "$work/leaf.pem" 2>/dev/null
for name in leaf int root; do openssl x509 -in "$work/$name.pem"; done > chain-expired-intermediate.pem

# PEM inspector samples: an RSA private key, an EC public key and a CSR.
openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out rsa-private.pem 2>/dev/null
openssl pkey -in "$work/p256.key" -pubout -out ec-public.pem
openssl req -new -key "$work/p256.key" -subj "$subject" -out request.csr 2>/dev/null
